// What differs between the programs that show a bitmap slider: each owner
// gives its slider one of these records at construction.
#pragma once

namespace widgets {

struct SliderBehaviour {
    // Where the active channel ends.
    enum class Fill {
        kFillPoint,    // the proportional point of the fill position
        kThumbCentre,  // the thumb's centre
    };

    bool keysMove = true;            // navigation keys move the thumb
    bool defaultAfterPress = false;  // a press also goes to default processing
    Fill fill = Fill::kFillPoint;
    bool fillFollowsDrag = false;  // the fill position follows the thumb while dragged
    bool startFilled = false;      // the off-screen picture starts in the background colour
};

// The general form: keys move the thumb, the active channel fills to the
// proportional point, which stays where it was while the thumb is dragged.
inline constexpr SliderBehaviour kControlSlider{};
// The tuning program's sliders have no active channel; the fill position
// simply follows the position.
inline constexpr SliderBehaviour kTuningSlider{true, false, SliderBehaviour::Fill::kFillPoint, true,
                                               false};
// The stand-alone player's sliders ignore keys, let a press through to the
// default processing and fill the active channel up to the thumb.
inline constexpr SliderBehaviour kPlayerSlider{false, true, SliderBehaviour::Fill::kThumbCentre,
                                               false, true};

}  // namespace widgets
