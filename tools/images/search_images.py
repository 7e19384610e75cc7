"""The stock search page's pictures: the keys of its keyboard (light letter
and number keys, dark command keys) and the clear button beside the text
field, normal and pressed.

Imported by make_images.py; `python3 search_images.py [bundle folder]`
writes these alone.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_images import write_images  # noqa: E402
from shell_images import button, segment, union, disc, painted  # noqa: E402


def clear_button(pressed):
    """A round mark with a cross, red when pressed."""
    size = 40
    c = size / 2
    arm, width = 6.5, 3.2
    cross = union(segment(c - arm, c - arm, c + arm, c + arm, width), segment(c + arm, c - arm, c - arm, c + arm, width))
    colour = (213, 38, 9) if pressed else (120, 120, 126)
    return painted(size, size, disc(c, c, 15), colour, colour, mark=cross)


IMAGES = {
    "QMBWhiteButtons.png": lambda: button(74, 44, (252, 252, 252), (214, 214, 220), (150, 150, 156), radius=6),
    "QMBNormalButton.png": lambda: button(74, 44, (92, 96, 110), (44, 46, 54), (24, 24, 28), radius=6),
    "QMBdelete.png": lambda: clear_button(False),
    "QMBdelete_press.png": lambda: clear_button(True),
}


if __name__ == "__main__":
    write_images(IMAGES)
