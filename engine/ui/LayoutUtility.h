#pragma once

namespace engine {

class RectTransform;

// The sizes layout groups and size fitters read from an element, per axis (0 horizontal,
// 1 vertical), in units: a LayoutElement's values where set, else a nested layout group's, else the
// element's graphic's own size (text, sprite), else 0.
class LayoutUtility {
public:
    static float MinSize(const RectTransform& rect, int axis);
    static float PreferredSize(const RectTransform& rect, int axis);
    static float FlexibleSize(const RectTransform& rect, int axis);
    // Inactive elements and those whose LayoutElement ignores layout take no place.
    static bool TakesPart(const RectTransform& rect);
};

} // namespace engine
