/*
 * Collects drawn text runs and covers in one shared state. Each recording raises a count, a
 * PaintScope pushes its view on a stack, and record() files an entry under the view on top; with
 * no recording or no open scope it keeps nothing.
 */
#include "platform/graphics/DrawnText.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

struct DrawnTextState {
    int recordings = 0;
    std::vector<DrawnText> entries;
    std::vector<const void*> painting;
};

DrawnTextState& drawnTextState() {
    static DrawnTextState state;
    return state;
}

}  // namespace

DrawnTextRecording::DrawnTextRecording() { ++drawnTextState().recordings; }

DrawnTextRecording::~DrawnTextRecording() {
    DrawnTextState& state = drawnTextState();
    // Recordings may overlap: the entries go only when the last one ends.
    if (--state.recordings == 0) state.entries.clear();
}

const std::vector<DrawnText>& DrawnTextRecording::entries() const { return drawnTextState().entries; }

std::vector<DrawnText> DrawnTextRecording::entriesOf(const void* owner) const {
    std::vector<DrawnText> out;
    for (const DrawnText& e : drawnTextState().entries)
        if (e.owner == owner) out.push_back(e);
    return out;
}

namespace drawntext {

bool recording() { return drawnTextState().recordings > 0; }

void record(DrawnText entry) {
    DrawnTextState& state = drawnTextState();
    if (state.recordings == 0 || state.painting.empty()) return;
    // Nested paints file under the innermost view, whatever owner the caller set.
    entry.owner = state.painting.back();
    state.entries.push_back(std::move(entry));
}

PaintScope::PaintScope(const void* owner) {
    DrawnTextState& state = drawnTextState();
    if (state.recordings == 0) return;
    // Remembered so that the destructor pops only what was pushed here, even when a recording
    // starts in mid-paint.
    m_active = true;
    std::erase_if(state.entries, [owner](const DrawnText& e) { return e.owner == owner; });
    state.painting.push_back(owner);
}

PaintScope::~PaintScope() {
    if (m_active && !drawnTextState().painting.empty()) drawnTextState().painting.pop_back();
}

}  // namespace drawntext
}  // namespace platform
