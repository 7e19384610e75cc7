#!/usr/bin/env python3
"""Writes the bundled branch office list, "BusinessDepInfo.xml": 57 fictitious
offices of the firm around the default position of scripts/run
(31.2304 N, 121.4737 E), each with a key of its own. The three nearest to
that position lie within two kilometres of it and of each other, so the map
shows them together.

Run from anywhere: python3 tools/branches/make_branch_file.py [bundle folder]
"""
import math
import os
import random
import sys

CENTRE = (31.2304, 121.4737)
ROADS = ["岚舟", "清河", "松涛", "望江", "青石", "云栖", "长宁", "明湖", "枫林", "星河",
         "白鹭", "临川", "雁塔", "西溪", "东篱", "南苑", "北辰", "桂香", "柳岸", "晴川"]
SURNAMES = "王李张刘陈杨赵黄周吴徐孙胡朱高林何郭马罗"
GIVEN = ["华", "敏", "静", "磊", "洋", "婷", "杰", "芳", "强", "丽", "军", "燕"]
# The three nearest: offsets in degrees (latitude, longitude).
NEAR = [(0.0040, -0.0030), (-0.0060, 0.0055), (0.0085, 0.0090)]


def offices():
    rng = random.Random(5823)
    places = list(NEAR)
    while len(places) < 57:
        distance_km = rng.uniform(4.0, 28.0)
        bearing = rng.uniform(0, 2 * math.pi)
        dlat = distance_km / 111.195 * math.cos(bearing)
        dlon = distance_km / (111.195 * math.cos(math.radians(CENTRE[0]))) * math.sin(bearing)
        places.append((dlat, dlon))
    rows = []
    for n, (dlat, dlon) in enumerate(places, start=1):
        road = ROADS[(n - 1) % len(ROADS)]
        number = 10 + (n * 37) % 880
        rows.append({
            "latitude": "%.6f" % (CENTRE[0] + dlat),
            "longtitude": "%.6f" % (CENTRE[1] + dlon),
            "address": "%s路%d号%s大厦%d楼" % (road, number, road, 2 + n % 18),
            "simply": "岚舟证券%s路营业部" % road if n <= len(ROADS) else "岚舟证券%s路第%d营业部" % (road, (n - 1) // len(ROADS) + 1),
            "telphone": "021-6%07d" % (n * 1301),
            "postcode": "2%05d" % (n * 97 % 100000),
            "conperson": SURNAMES[n % len(SURNAMES)] + GIVEN[n % len(GIVEN)],
        })
    return rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bundle")
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<infos>"]
    for n, row in enumerate(offices(), start=1):
        attributes = " ".join('%s="%s"' % (k, row[k]) for k in
                              ("latitude", "longtitude", "address", "simply", "telphone", "postcode", "conperson"))
        lines.append("  <department%d %s/>" % (n, attributes))
    lines.append("</infos>")
    with open(os.path.join(folder, "BusinessDepInfo.xml"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
