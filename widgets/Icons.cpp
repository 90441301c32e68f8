/*
 * Builds the editor's icons as SVG text in the colour asked for, then parses that text into JUCE
 * drawables. Each public icon function picks path data and wraps it with one of four document
 * builders: stroked in a 24 unit box, filled in a 24 unit box, filled in a box of any size, or
 * filled with a separate alpha per layer. It then hands the text to fromSvg. The colour enters the
 * art only as text through colourText, so each call yields a new document and a new drawable.
 * drawFitted scales a finished drawable by its view box, not by its painted extent. allIcons and
 * drawingModeIcon return the functions themselves, so a caller can call one again with another
 * colour.
 */
#include "widgets/Icons.h"

#include <cmath>

namespace Icons
{
namespace
{
// Path data of the art that is too long to write in place. The 1200 unit drawings are filled
// outlines whose holes wind against their outer contours, so they read as line art under the
// default fill rule; the 24 unit ones follow the same rule.
constexpr const char* measureDividers =
    "M1010 340A150 150 0 1 1 710 340A150 150 0 1 1 1010 340ZM956 340A96 96 0 1 0 764 340"
    "A96 96 0 1 0 956 340ZM971.7 282 L918 228.3 L1009.9 136.4 L1063.6 190.1ZM778.6 451 "
    "L182.6 590.3 L70 600 L166.4 540.9 L728.6 299ZM680.6 354.8 L227.7 535.5 L235.2 558.3 "
    "L706.9 434.6ZM901 471.4 L659.1 1033.6 L600 1130 L609.7 1017.4 L749 421.4ZM765.4 493.1 "
    "L641.7 964.8 L664.5 972.3 L845.2 519.4Z";

constexpr const char* measureHeadRing =
    "M927 340A67 67 0 1 1 793 340A67 67 0 1 1 927 340ZM896 340A36 36 0 1 0 824 340"
    "A36 36 0 1 0 896 340Z";

constexpr const char* layerStack =
    "M600 200 L1080 400 L840 500 L1080 600 L840 700 L1080 800 L600 1000 L120 800 L360 700 "
    "L120 600 L360 500 L120 400ZM233.1 415.7 L600 568.6 L966.9 415.7 L600 262.8ZM397.7 547.1 "
    "L233.1 615.7 L600 768.6 L966.9 615.7 L802.3 547.1 L600 631.4ZM397.7 747.1 L270.8 800 "
    "L600 937.2 L929.2 800 L802.3 747.1 L600 831.4Z";

constexpr const char* viewfinderPicture =
    "M110 420L110 290A180 180 0 0 1 290 110L420 110L420 180L290 180A110 110 0 0 0 180 290L180 420"
    "ZM1090 420L1090 290A180 180 0 0 0 910 110L780 110L780 180L910 180A110 110 0 0 1 1020 290"
    "L1020 420ZM110 780L110 910A180 180 0 0 0 290 1090L420 1090L420 1020L290 1020"
    "A110 110 0 0 1 180 910L180 780ZM1090 780L1090 910A180 180 0 0 1 910 1090L780 1090L780 1020"
    "L910 1020A110 110 0 0 0 1020 910L1020 780ZM330 840 L530 560 L650 720 L740 620 L870 840Z"
    "M832 440A62 62 0 1 1 708 440A62 62 0 1 1 832 440Z";

constexpr const char* crossedDisc =
    "M1089 600A489 489 0 1 1 111 600A489 489 0 1 1 1089 600ZM682 600 L831.9 450.1 L749.9 368.1 "
    "L600 518 L450.1 368.1 L368.1 450.1 L518 600 L368.1 749.9 L450.1 831.9 L600 682 L749.9 831.9 "
    "L831.9 749.9Z";

constexpr const char* stereoDot =
    "M637.5 600A37.5 37.5 0 1 1 562.5 600A37.5 37.5 0 1 1 637.5 600Z";

constexpr const char* waveRightInner =
    "M751.1 467.5A201 201 0 0 1 751.1 732.5A31 31 0 0 1 704.5 691.7A139 139 0 0 0 704.5 508.3"
    "A31 31 0 0 1 751.1 467.5Z";

constexpr const char* waveRightMiddle =
    "M848.8 381.7A331 331 0 0 1 848.8 818.3A31 31 0 0 1 802.2 777.4A269 269 0 0 0 802.2 422.6"
    "A31 31 0 0 1 848.8 381.7Z";

constexpr const char* waveRightOuter =
    "M946.6 296A461 461 0 0 1 946.6 904A31 31 0 0 1 900 863.1A399 399 0 0 0 900 336.9"
    "A31 31 0 0 1 946.6 296Z";

constexpr const char* waveLeftInner =
    "M448.9 732.5A201 201 0 0 1 448.9 467.5A31 31 0 0 1 495.5 508.3A139 139 0 0 0 495.5 691.7"
    "A31 31 0 0 1 448.9 732.5Z";

constexpr const char* waveLeftMiddle =
    "M351.2 818.3A331 331 0 0 1 351.2 381.7A31 31 0 0 1 397.8 422.6A269 269 0 0 0 397.8 777.4"
    "A31 31 0 0 1 351.2 818.3Z";

constexpr const char* waveLeftOuter =
    "M253.4 904A461 461 0 0 1 253.4 296A31 31 0 0 1 300 336.9A399 399 0 0 0 300 863.1"
    "A31 31 0 0 1 253.4 904Z";

constexpr const char* infinityLoops =
    "M569.2 577.7 L583.3 558.3 L597.6 538.8 L612.2 519.3 L627.1 499.8 L642.5 480.5 L658.6 461.4 "
    "L675.3 442.6 L692.8 424.3 L711.3 406.6 L730.8 389.6 L751.5 373.6 L773.5 358.9 L797 345.8 "
    "L821.9 334.6 L848.3 325.9 L876.2 320.2 L905.3 318 L935.4 320.1 L965.8 326.9 L995.9 338.9 "
    "L1024.9 356.2 L1052 378.8 L1076.5 406.5 L1097.6 438.8 L1114.8 475.2 L1127.6 514.9 "
    "L1135.4 556.9 L1138 600 L1135.4 643.1 L1127.6 685.1 L1114.8 724.8 L1097.6 761.2 "
    "L1076.5 793.5 L1052 821.2 L1024.9 843.8 L995.9 861.1 L965.8 873.1 L935.4 879.9 L905.3 882 "
    "L876.2 879.8 L848.3 874.1 L821.9 865.4 L797 854.2 L773.5 841.1 L751.5 826.4 L730.8 810.4 "
    "L711.3 793.4 L692.8 775.7 L675.3 757.4 L658.6 738.6 L642.5 719.5 L627.1 700.2 L612.2 680.7 "
    "L597.6 661.2 L583.3 641.7 L569.2 622.3 L566.1 617.2 L563.9 611.7 L562.5 605.9 L562 600 "
    "L562.5 594.1 L563.9 588.3 L566.1 582.8ZM658.7 616.1 L672.8 634.9 L687 653.3 L701.4 671.4 "
    "L716.1 688.9 L731.2 705.9 L746.7 722.1 L762.6 737.4 L779.1 751.7 L796 764.7 L813.4 776.4 "
    "L831.3 786.4 L849.5 794.6 L868.1 800.7 L886.8 804.6 L905.6 806 L924.5 804.6 L943.5 800.4 "
    "L962.3 792.9 L981 781.8 L999 766.7 L1016 747.5 L1031.3 724.1 L1044.1 696.9 L1053.9 666.5 "
    "L1059.9 633.9 L1062 600 L1059.9 566.1 L1053.9 533.5 L1044.1 503.1 L1031.3 475.9 L1016 452.5 "
    "L999 433.3 L981 418.2 L962.3 407.1 L943.5 399.6 L924.5 395.4 L905.6 394 L886.8 395.4 "
    "L868.1 399.3 L849.5 405.4 L831.3 413.6 L813.4 423.6 L796 435.3 L779.1 448.3 L762.6 462.6 "
    "L746.7 477.9 L731.2 494.1 L716.1 511.1 L701.4 528.6 L687 546.7 L672.8 565.1 L658.7 583.9 "
    "L647 600ZM633.9 582.8 L636.1 588.3 L637.5 594.1 L638 600 L637.5 605.9 L636.1 611.7 "
    "L633.9 617.2 L630.8 622.3 L616.7 641.7 L602.4 661.2 L587.8 680.7 L572.9 700.2 L557.5 719.5 "
    "L541.4 738.6 L524.7 757.4 L507.2 775.7 L488.7 793.4 L469.2 810.4 L448.5 826.4 L426.5 841.1 "
    "L403 854.2 L378.1 865.4 L351.7 874.1 L323.8 879.8 L294.7 882 L264.6 879.9 L234.2 873.1 "
    "L204.1 861.1 L175.1 843.8 L148 821.2 L123.5 793.5 L102.4 761.2 L85.2 724.8 L72.4 685.1 "
    "L64.6 643.1 L62 600 L64.6 556.9 L72.4 514.9 L85.2 475.2 L102.4 438.8 L123.5 406.5 "
    "L148 378.8 L175.1 356.2 L204.1 338.9 L234.2 326.9 L264.6 320.1 L294.7 318 L323.8 320.2 "
    "L351.7 325.9 L378.1 334.6 L403 345.8 L426.5 358.9 L448.5 373.6 L469.2 389.6 L488.7 406.6 "
    "L507.2 424.3 L524.7 442.6 L541.4 461.4 L557.5 480.5 L572.9 499.8 L587.8 519.3 L602.4 538.8 "
    "L616.7 558.3 L630.8 577.7ZM553 600 L541.3 583.9 L527.2 565.1 L513 546.7 L498.6 528.6 "
    "L483.9 511.1 L468.8 494.1 L453.3 477.9 L437.4 462.6 L420.9 448.3 L404 435.3 L386.6 423.6 "
    "L368.7 413.6 L350.5 405.4 L331.9 399.3 L313.2 395.4 L294.4 394 L275.5 395.4 L256.5 399.6 "
    "L237.7 407.1 L219 418.2 L201 433.3 L184 452.5 L168.7 475.9 L155.9 503.1 L146.1 533.5 "
    "L140.1 566.1 L138 600 L140.1 633.9 L146.1 666.5 L155.9 696.9 L168.7 724.1 L184 747.5 "
    "L201 766.7 L219 781.8 L237.7 792.9 L256.5 800.4 L275.5 804.6 L294.4 806 L313.2 804.6 "
    "L331.9 800.7 L350.5 794.6 L368.7 786.4 L386.6 776.4 L404 764.7 L420.9 751.7 L437.4 737.4 "
    "L453.3 722.1 L468.8 705.9 L483.9 688.9 L498.6 671.4 L513 653.3 L527.2 634.9 L541.3 616.1Z";

constexpr const char* undoArrow =
    "M237.3 820.4 L227.4 764.6 L225.2 707.9 L230.7 651.5 L243.8 596.4 L264.4 543.5 L292 494 "
    "L326 448.6 L365.9 408.4 L410.9 373.9 L460.2 345.9 L512.9 324.9 L567.9 311.3 L624.3 305.3 "
    "L681 307 L736.9 316.5 L791 333.4 L842.3 357.6 L889.8 388.6 L932.6 425.7 L970 468.3 "
    "L1001.2 515.6 L1025.7 566.8 L1043 620.8 L1052.7 676.6 L943.3 688.1 L936.2 647.1 "
    "L923.5 607.4 L905.5 569.8 L882.5 535 L855 503.7 L823.6 476.4 L788.6 453.7 L751 435.9 "
    "L711.2 423.4 L670.1 416.5 L628.5 415.2 L587 419.6 L546.6 429.7 L507.9 445.1 L471.7 465.7 "
    "L438.6 491 L409.2 520.6 L384.2 553.9 L364 590.3 L348.9 629.1 L339.2 669.7 L335.1 711.1 "
    "L336.8 752.8 L344.1 793.8ZM195.7 977.1 L149.8 650.3 L258.7 635 L289.3 852.9 L507.2 822.2 "
    "L522.5 931.2ZM1053 682.4A55 55 0 1 1 943 682.4A55 55 0 1 1 1053 682.4Z";

constexpr const char* redoArrow =
    "M855.9 793.8 L863.2 752.8 L864.9 711.1 L860.8 669.7 L851.1 629.1 L836 590.3 L815.8 553.9 "
    "L790.8 520.6 L761.4 491 L728.3 465.7 L692.1 445.1 L653.4 429.7 L613 419.6 L571.5 415.2 "
    "L529.9 416.5 L488.8 423.4 L449 435.9 L411.4 453.7 L376.4 476.4 L345 503.7 L317.5 535 "
    "L294.5 569.8 L276.5 607.4 L263.8 647.1 L256.7 688.1 L147.3 676.6 L157 620.8 L174.3 566.8 "
    "L198.8 515.6 L230 468.3 L267.4 425.7 L310.2 388.6 L357.7 357.6 L409 333.4 L463.1 316.5 "
    "L519 307 L575.7 305.3 L632.1 311.3 L687.1 324.9 L739.8 345.9 L789.1 373.9 L834.1 408.4 "
    "L874 448.6 L908 494 L935.6 543.5 L956.2 596.4 L969.3 651.5 L974.8 707.9 L972.6 764.6 "
    "L962.7 820.4ZM677.5 931.2 L692.8 822.2 L910.7 852.9 L941.3 635 L1050.2 650.3 L1004.3 977.1Z"
    "M257 682.4A55 55 0 1 1 147 682.4A55 55 0 1 1 257 682.4Z";

constexpr const char* cogOutline =
    "M12 3.9 L11.471 3.93 L10.962 4.116 L10.644 5.184 L10.461 6.255 L10.132 6.496 L9.78 6.641 "
    "L9.429 6.787 L9.026 6.849 L8.139 6.221 L7.159 5.691 L6.668 5.92 L6.272 6.272 L5.92 6.668 "
    "L5.691 7.159 L6.221 8.139 L6.849 9.026 L6.787 9.429 L6.641 9.78 L6.496 10.132 L6.255 10.461 "
    "L5.184 10.644 L4.116 10.962 L3.93 11.471 L3.9 12 L3.93 12.529 L4.116 13.038 L5.184 13.356 "
    "L6.255 13.539 L6.496 13.868 L6.641 14.22 L6.787 14.571 L6.849 14.974 L6.221 15.861 "
    "L5.691 16.841 L5.92 17.332 L6.272 17.728 L6.668 18.08 L7.159 18.309 L8.139 17.779 "
    "L9.026 17.151 L9.429 17.213 L9.78 17.359 L10.132 17.504 L10.461 17.745 L10.644 18.816 "
    "L10.962 19.884 L11.471 20.07 L12 20.1 L12.529 20.07 L13.038 19.884 L13.356 18.816 "
    "L13.539 17.745 L13.868 17.504 L14.22 17.359 L14.571 17.213 L14.974 17.151 L15.861 17.779 "
    "L16.841 18.309 L17.332 18.08 L17.728 17.728 L18.08 17.332 L18.309 16.841 L17.779 15.861 "
    "L17.151 14.974 L17.213 14.571 L17.359 14.22 L17.504 13.868 L17.745 13.539 L18.816 13.356 "
    "L19.884 13.038 L20.07 12.529 L20.1 12 L20.07 11.471 L19.884 10.962 L18.816 10.644 "
    "L17.745 10.461 L17.504 10.132 L17.359 9.78 L17.213 9.429 L17.151 9.026 L17.779 8.139 "
    "L18.309 7.159 L18.08 6.668 L17.728 6.272 L17.332 5.92 L16.841 5.691 L15.861 6.221 "
    "L14.974 6.849 L14.571 6.787 L14.22 6.641 L13.868 6.496 L13.539 6.255 L13.356 5.184 "
    "L13.038 4.116 L12.529 3.93Z";

constexpr const char* modeLine =
    "M1.68 10.04 L1.54 9.86 L1.46 9.63 L1.46 9.4 L1.52 9.18 L1.66 8.98 L1.84 8.84 L2.07 8.76 "
    "L2.3 8.76 L2.52 8.82 L4.59 9.81 L10.8 4.61 L16.55 7.53 L21.49 4.27 L21.7 4.18 L21.93 4.15 "
    "L22.16 4.2 L22.37 4.31 L22.53 4.49 L22.62 4.7 L22.65 4.93 L22.6 5.16 L22.49 5.37 "
    "L22.31 5.53 L16.65 9.27 L11 6.39 L4.81 11.59 L1.88 10.18Z";

constexpr const char* modeBand =
    "M1.2 11 L2.2 10.6 L4.7 11.8 L10.9 6.6 L16.6 9.5 L21.9 6 L22.9 6.6 L22.9 14.9 L19.8 17.1 "
    "L12.9 12.9 L7.7 16.7 L1.2 13.7Z";

constexpr const char* modeArea =
    "M1.2 13.7 L7.7 16.7 L12.9 12.9 L19.8 17.1 L22.9 14.9 L22.9 19 L22.82 19.38 L22.61 19.71 "
    "L22.28 19.92 L21.9 20 L2.2 20 L1.82 19.92 L1.49 19.71 L1.28 19.38 L1.2 19Z";

constexpr const char* modeArrowDown =
    "M9.55 13.3 L10.45 13.3 L10.45 14.5 L11.4 14.5 L10 16 L8.6 14.5 L9.55 14.5Z";

constexpr const char* modeArrowUp =
    "M13 11.6 L14.4 13.1 L13.45 13.1 L13.45 14.7 L12.55 14.7 L12.55 13.1 L11.6 13.1Z";

// Written into the root element of every generated document by svgOpen.
constexpr const char* svgNamespace = "http://www.w3.org/2000/svg";

juce::String svgOpen (const juce::String& attributes)
{
    // Returns only the opening root tag. Each caller appends its path elements and then "</svg>",
    // so the order of those appends is the order the art is painted in.
    return "<svg xmlns=\"" + juce::String (svgNamespace) + "\" " + attributes + ">";
}

juce::String attribute (const char* name, const juce::String& value)
{
    // Yields name="value" with no surrounding spaces. Callers put a space between attributes
    // themselves, as in outlineSvgIcon.
    return juce::String (name) + "=\"" + value + "\"";
}

// One outline path element with round caps and joins, as most line icons draw.
juce::String roundPath (const juce::String& data)
{
    return "<path stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"" + data + "\"/>";
}

juce::String plainPath (const juce::String& data)
{
    // Sets no stroke or fill of its own, so it takes the fill set on the root by filledSvgIcon.
    // cogHubIcon and swatchDiscIcon rely on this.
    return "<path d=\"" + data + "\"/>";
}

// A thick straight stroke with round caps, shared by the tilt and reference-curve icons.
juce::String slopePath (const juce::String& data)
{
    // The stroke-width on the element overrides the 1.5 that outlineSvgIcon sets on the root. It
    // sets no line join, unlike roundPath.
    return "<path stroke-linecap=\"round\" stroke-width=\"2.4\" d=\"" + data + "\"/>";
}

std::unique_ptr<juce::Drawable> outline (const juce::String& content, juce::Colour colour)
{
    // Returns null if the assembled text fails to parse, as fromSvg does.
    return fromSvg (outlineSvgIcon (content, colour));
}

std::unique_ptr<juce::Drawable> paths1200 (const juce::StringArray& paths, juce::Colour colour, bool evenOdd = false)
{
    // The long path constants above are drawn in this 1200 unit box. The drawable's view box
    // therefore differs from the 24 unit icons, which is why drawFitted sizes by view box.
    constexpr int boxSize = 1200;
    return fromSvg (pathSvgIcon (paths, colour, boxSize, evenOdd));
}

juce::String fixed3 (float value)
{
    // Always gives three decimals, so 12 becomes "12.000". circlePathData depends on this for its
    // fixed format.
    return juce::String (value, 3);
}

// Built once, at static initialisation, and shared by eyeIcon and eyeSlashIcon, which append
// further paths after it.
const juce::String eyeOutline = roundPath ("M2.25 12C4.5 7.75 8 5.25 12 5.25S19.5 7.75 21.75 12"
                                           "C19.5 16.25 16 18.75 12 18.75S4.5 16.25 2.25 12Z");
const juce::String eyePupil = roundPath ("M15 12A3 3 0 1 1 9 12A3 3 0 1 1 15 12Z");

// These are multiplied by the colour's own alpha in layeredSvgIcon. With an opaque colour they
// give 84 and 60 out of 255.
constexpr float bandAlpha = 0.330025f;
constexpr float areaAlpha = 0.235732f;

std::unique_ptr<juce::Drawable> layered (const std::vector<std::pair<juce::String, float>>& layers, juce::Colour colour)
{
    // Each pair is path data and an alpha factor. Pairs are painted in vector order, so later
    // layers cover earlier ones.
    return fromSvg (layeredSvgIcon (layers, colour));
}
} // namespace

//==============================================================================
juce::String colourText (juce::Colour colour)
{
    // getARGB packs 0xAARRGGBB. Shifting the 32-bit value left by eight drops AA and leaves
    // RRGGBB00, and the OR puts alpha in the low byte. For example, 0x80FF0000 becomes 0xFF000080.
    const auto rgba = (static_cast<juce::uint32> (colour.getARGB()) << 8) | colour.getAlpha();
    // toHexString omits leading zeros, so the padding restores all eight digits. Opaque black
    // gives 0x000000FF, printed as "ff" and padded to "#000000ff". Widening to 64 bits keeps
    // values with the top bit set as positive numbers.
    return "#" + juce::String::toHexString (static_cast<juce::int64> (rgba)).paddedLeft ('0', 8);
}

juce::String circlePathData (float centreX, float centreY, float radius)
{
    // This is the usual ratio of control-handle length to radius when a cubic Bézier approximates
    // a quarter circle.
    constexpr float kappa = 0.5522848f;
    const auto k = radius * kappa;
    const auto r = fixed3 (radius);
    const auto minusR = fixed3 (-radius);
    const auto handle = fixed3 (k);
    const auto minusHandle = fixed3 (-k);
    const auto rest = fixed3 (radius - k);
    const auto minusRest = fixed3 (-(radius - k));

    // The path starts at the bottom point. Each "c" gives both handles of a quarter. Each "s"
    // gives only the second handle, because its first handle is the reflection of the previous
    // one. All moves after M are relative. For centre 12,12 and radius 4.8, k is 2.651 and the
    // rest is 2.149, so the text begins "M12.000 16.800c-2.651 0 -4.800 -2.149 -4.800 -4.800".
    return "M" + fixed3 (centreX) + " " + fixed3 (centreY + radius)
           + "c" + minusHandle + " 0 " + minusR + " " + minusRest + " " + minusR + " " + minusR
           + "s" + rest + " " + minusR + " " + r + " " + minusR
           + "c" + handle + " 0 " + r + " " + rest + " " + r + " " + r
           + "s" + minusRest + " " + r + " " + minusR + " " + r
           + "z";
}

juce::String outlineSvgIcon (const juce::String& content, juce::Colour colour)
{
    // Setting fill none and the stroke on the root lets every path inside draw as a line in the
    // colour without its own attributes. A path must override fill explicitly to paint an area, as
    // appearanceIcon does.
    return svgOpen (attribute ("fill", "none") + " " + attribute ("viewBox", "0 0 24 24") + " "
                    + attribute ("stroke-width", "1.5") + " " + attribute ("stroke", colourText (colour)))
           + content + "</svg>";
}

juce::String filledSvgIcon (const juce::String& content, juce::Colour colour)
{
    // The fill on the root colours every path that sets no fill of its own.
    return svgOpen (attribute ("viewBox", "0 0 24 24") + " " + attribute ("fill", colourText (colour)))
           + content + "</svg>";
}

juce::String pathSvgIcon (const juce::StringArray& paths, juce::Colour colour, int size, bool evenOdd)
{
    const auto side = juce::String (size);
    // The box is square: a size of 1200 gives "0 0 1200 1200".
    auto text = svgOpen (attribute ("viewBox", "0 0 " + side + " " + side) + " " + attribute ("fill", colourText (colour)));

    for (const auto& data : paths)
        text << "<path " << (evenOdd ? "fill-rule=\"evenodd\" " : "") << "d=\"" << data << "\"/>";

    return text + "</svg>";
}

juce::String layeredSvgIcon (const std::vector<std::pair<juce::String, float>>& layers, juce::Colour colour)
{
    // The root carries no fill, so each layer's own fill attribute decides its colour and alpha.
    auto text = svgOpen (attribute ("viewBox", "0 0 24 24"));

    for (const auto& [data, alpha] : layers)
    {
        // The product is rounded and clamped to 0..255, so factors above 1 or below 0 cannot leave
        // the byte range. Opaque colour times 0.330025 is 84.16, which rounds to 84.
        const auto layerAlpha = juce::jlimit (0, 255, juce::roundToInt ((float) colour.getAlpha() * alpha));
        // The layer alpha ends up in the last two hex digits of the fill through colourText.
        text << "<path " << attribute ("fill", colourText (colour.withAlpha ((juce::uint8) layerAlpha)))
             << " d=\"" << data << "\"/>";
    }

    return text + "</svg>";
}

//==============================================================================
std::unique_ptr<juce::Drawable> fromSvg (const juce::String& svgText)
{
    // Two stages can fail here: the XML parse, then the SVG conversion. Failure in the first gives
    // null without reaching the second.
    if (const auto xml = juce::XmlDocument::parse (svgText))
        return juce::Drawable::createFromSVG (*xml);

    // An empty pointer, so callers must check before drawing.
    return {};
}

juce::Rectangle<float> viewBoxOf (const juce::Drawable& drawable)
{
    // For a parsed SVG the content area carries the root's view box. An empty area falls through
    // to the painted bounds.
    if (const auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
        if (! composite->getContentArea().isEmpty())
            return composite->getContentArea();

    // This is also the path for drawables that are not composites.
    return drawable.getDrawableBounds();
}

void drawFitted (juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area, float opacity)
{
    const auto box = viewBoxOf (drawable);

    // Nothing is drawn for an empty box or area, which avoids a transform that divides by zero
    // width or height. Zero or negative opacity is also skipped.
    if (box.isEmpty() || area.isEmpty() || opacity <= 0.0f)
        return;

    // With centred placement and no stretch flag, one scale fits the box inside the area. A 24 by
    // 24 box in a 48 by 32 area scales by 32/24, becoming 32 wide and offset 8 from the left.
    drawable.draw (g, juce::jmin (opacity, 1.0f), juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (box, area));
}

//==============================================================================
std::unique_ptr<juce::Drawable> pencilIcon (juce::Colour colour)
{
    return outline (roundPath ("M4 20L5.42 15.76L16.73 4.44A2 2 0 0 1 19.56 7.27L8.24 18.58Z")
                        + roundPath ("M14.26 6.92L17.08 9.74"),
                    colour);
}

std::unique_ptr<juce::Drawable> selectIcon (juce::Colour colour)
{
    return outline (roundPath ("M6 3.5v15l3.9-3.5 2.9 5.5 2.2-1.1-2.9-5.4 5.9-.4L6 3.5Z"), colour);
}

std::unique_ptr<juce::Drawable> measureIcon (juce::Colour colour)
{
    // The two strings become separate path elements, so the ring is painted after, and over, the
    // dividers.
    return paths1200 ({ measureDividers, measureHeadRing }, colour);
}

std::unique_ptr<juce::Drawable> snapIcon (juce::Colour colour)
{
    return outline (roundPath ("M5.5 7.5H18.5A2.5 2.5 0 0 1 21 10V17.5A2.5 2.5 0 0 1 18.5 20H5.5"
                               "A2.5 2.5 0 0 1 3 17.5V10A2.5 2.5 0 0 1 5.5 7.5Z")
                        + roundPath ("M8.5 7.5L9.7 5H14.3L15.5 7.5")
                        + roundPath ("M15.5 13.75A3.5 3.5 0 1 1 8.5 13.75A3.5 3.5 0 1 1 15.5 13.75Z"),
                    colour);
}

std::unique_ptr<juce::Drawable> helpIcon (juce::Colour colour)
{
    return outline (roundPath ("M21 12A9 9 0 1 1 3 12A9 9 0 1 1 21 12Z")
                        + roundPath ("M15.75 12A3.75 3.75 0 1 1 8.25 12A3.75 3.75 0 1 1 15.75 12Z")
                        + roundPath ("M14.65 9.35L18.36 5.64M9.35 9.35L5.64 5.64M9.35 14.65L5.64 18.36"
                                     "M14.65 14.65L18.36 18.36"),
                    colour);
}

std::unique_ptr<juce::Drawable> layersIcon (juce::Colour colour)
{
    return paths1200 ({ layerStack }, colour);
}

std::unique_ptr<juce::Drawable> snapshotsIcon (juce::Colour colour)
{
    return paths1200 ({ viewfinderPicture }, colour);
}

std::unique_ptr<juce::Drawable> noteIcon (juce::Colour colour)
{
    // The frame's two edges and the letter are left filled by the even-odd rule.
    return paths1200 ({ "M280 60H920A220 220 0 0 1 1140 280V920A220 220 0 0 1 920 1140H280A220 220 0 0 1 60 920"
                        "V280A220 220 0 0 1 280 60Z"
                        "M280 132H920A148 148 0 0 1 1068 280V920A148 148 0 0 1 920 1068H280"
                        "A148 148 0 0 1 132 920V280A148 148 0 0 1 280 132Z"
                        "M340 320H860V410H645V880H555V410H340Z" },
                      colour,
                      true);
}

std::unique_ptr<juce::Drawable> deleteIcon (juce::Colour colour)
{
    return paths1200 ({ crossedDisc }, colour);
}

std::unique_ptr<juce::Drawable> holdIcon (juce::Colour colour)
{
    // Two path strings, hence two filled path elements, drawn side by side in the 1200 unit box.
    return paths1200 ({ "M350 237.5H450A87.5 87.5 0 0 1 537.5 325V875A87.5 87.5 0 0 1 450 962.5H350"
                        "A87.5 87.5 0 0 1 262.5 875V325A87.5 87.5 0 0 1 350 237.5Z",
                        "M750 237.5H850A87.5 87.5 0 0 1 937.5 325V875A87.5 87.5 0 0 1 850 962.5H750"
                        "A87.5 87.5 0 0 1 662.5 875V325A87.5 87.5 0 0 1 750 237.5Z" },
                      colour);
}

std::unique_ptr<juce::Drawable> stereoIcon (juce::Colour colour)
{
    // Seven separate path elements, all in one fill. Order matters only where they overlap.
    return paths1200 ({ stereoDot, waveRightInner, waveRightMiddle, waveRightOuter, waveLeftInner, waveLeftMiddle, waveLeftOuter },
                      colour);
}

std::unique_ptr<juce::Drawable> infinityIcon (juce::Colour colour)
{
    return paths1200 ({ infinityLoops }, colour);
}

std::unique_ptr<juce::Drawable> oneToOneIcon (juce::Colour colour)
{
    // Written out directly rather than through roundPath, so it sets round caps but no line join.
    return outline ("<path stroke-linecap=\"round\" d=\"M5 8h14M5 12h14M5 16h14\"/>", colour);
}

// Cog and disc must share one path element for their windings to combine. As two elements, the
// disc would simply paint filled over the cog.
std::unique_ptr<juce::Drawable> cogHubIcon (juce::Colour colour)
{
    // The cog runs counter-clockwise and the disc clockwise, so the disc is a hole.
    return fromSvg (filledSvgIcon (plainPath (juce::String (cogOutline) + circlePathData (12.0f, 12.0f, 4.8f)), colour));
}

std::unique_ptr<juce::Drawable> swatchDiscIcon (juce::Colour colour)
{
    // A single clockwise circle of radius 8.5, filled in the colour through the root fill.
    return fromSvg (filledSvgIcon (plainPath (circlePathData (12.0f, 12.0f, 8.5f)), colour));
}

std::unique_ptr<juce::Drawable> appearanceIcon (juce::Colour colour)
{
    // The second path turns its stroke off and sets its own fill, overriding the root's fill none.
    // Its radius of 8.25 is the ring's 9 less half the 1.5 stroke, so the fill meets the inner
    // edge of the ring.
    return outline (roundPath ("M21 12a9 9 0 1 1-18 0 9 9 0 0 1 18 0Z")
                        + "<path stroke=\"none\" " + attribute ("fill", colourText (colour))
                        + " d=\"M12 3.75a8.25 8.25 0 0 1 0 16.5Z\"/>",
                    colour);
}

std::unique_ptr<juce::Drawable> tiltFlatIcon (juce::Colour colour)
{
    return outline (slopePath ("M3.6 12 L20.4 12"), colour);
}

std::unique_ptr<juce::Drawable> tiltGentleIcon (juce::Colour colour)
{
    // All three tilt lines run from x 3.6 to 20.4, a width of 16.8. This one rises 7.2 over that
    // width, and tiltSteepIcon rises 12.
    return outline (slopePath ("M3.6 15.6 L20.4 8.4"), colour);
}

std::unique_ptr<juce::Drawable> tiltSteepIcon (juce::Colour colour)
{
    return outline (slopePath ("M3.6 18 L20.4 6"), colour);
}

std::unique_ptr<juce::Drawable> referenceCurveIcon (juce::Colour colour)
{
    return outline (slopePath ("M3.6 7.5 L11 7.5 Q12.1 7.5 13 8.5 L20.4 16.5"), colour);
}

std::unique_ptr<juce::Drawable> undoIcon (juce::Colour colour)
{
    return paths1200 ({ undoArrow }, colour);
}

std::unique_ptr<juce::Drawable> redoIcon (juce::Colour colour)
{
    return paths1200 ({ redoArrow }, colour);
}

std::unique_ptr<juce::Drawable> drawingModeIcon0 (juce::Colour colour)
{
    // The area layer is painted first, the full-alpha line next, and the translucent band last, so
    // the band tints the line where they overlap.
    return layered ({ { modeArea, areaAlpha }, { modeLine, 1.0f }, { modeBand, bandAlpha } }, colour);
}

std::unique_ptr<juce::Drawable> drawingModeIcon1 (juce::Colour colour)
{
    return layered ({ { modeLine, 1.0f }, { modeBand, bandAlpha } }, colour);
}

std::unique_ptr<juce::Drawable> drawingModeIcon2 (juce::Colour colour)
{
    return layered ({ { modeLine, 1.0f } }, colour);
}

std::unique_ptr<juce::Drawable> drawingModeIcon3 (juce::Colour colour)
{
    return layered ({ { modeLine, 1.0f }, { modeArrowDown, 1.0f }, { modeArrowUp, 1.0f } }, colour);
}

std::unique_ptr<juce::Drawable> drawingModeIcon4 (juce::Colour colour)
{
    // This variant has no line layer; only the two translucent fills are painted, band before
    // area.
    return layered ({ { modeBand, bandAlpha }, { modeArea, areaAlpha } }, colour);
}

std::unique_ptr<juce::Drawable> eyeIcon (juce::Colour colour)
{
    return outline (eyeOutline + eyePupil, colour);
}

std::unique_ptr<juce::Drawable> eyeSlashIcon (juce::Colour colour)
{
    // The slash is appended after the pupil, so it is painted over both eye paths.
    return outline (eyeOutline + eyePupil + roundPath ("M3.75 3.75L20.25 20.25"), colour);
}

std::unique_ptr<juce::Drawable> downloadIcon (juce::Colour colour)
{
    return outline (roundPath ("M12 3.75V15M7.5 10.5L12 15L16.5 10.5")
                        + roundPath ("M3.75 14.25V17.5A2.75 2.75 0 0 0 6.5 20.25H17.5A2.75 2.75 0 0 0 20.25 17.5V14.25"),
                    colour);
}

std::unique_ptr<juce::Drawable> resetIcon (juce::Colour colour)
{
    return outline (roundPath ("M19.5 12A7.5 7.5 0 0 0 6.25 7.18") + roundPath ("M5.2 4V8.2H9.4")
                        + roundPath ("M4.5 12A7.5 7.5 0 0 0 17.75 16.82") + roundPath ("M18.8 20V15.8H14.6"),
                    colour);
}

IconFunction drawingModeIcon (int mode)
{
    // Returns a function rather than a drawable. The caller decides when to call it and with which
    // colour.
    switch (mode)
    {
        case 1: return drawingModeIcon1;
        case 2: return drawingModeIcon2;
        case 3: return drawingModeIcon3;
        case 4: return drawingModeIcon4;
        default: break;
    }

    return drawingModeIcon0;
}

const std::vector<NamedIcon>& allIcons()
{
    // Built on the first call and kept for the program's life. The standard makes this first
    // initialisation run once even if two threads call at the same time. The 31 entries match the
    // icon functions one for one.
    static const std::vector<NamedIcon> icons{
        { "pencil", pencilIcon },
        { "select", selectIcon },
        { "measure", measureIcon },
        { "snap", snapIcon },
        { "help", helpIcon },
        { "layers", layersIcon },
        { "snapshots", snapshotsIcon },
        { "note", noteIcon },
        { "delete", deleteIcon },
        { "hold", holdIcon },
        { "stereo", stereoIcon },
        { "infinity", infinityIcon },
        { "oneToOne", oneToOneIcon },
        { "cogHub", cogHubIcon },
        { "swatchDisc", swatchDiscIcon },
        { "appearance", appearanceIcon },
        { "tiltFlat", tiltFlatIcon },
        { "tiltGentle", tiltGentleIcon },
        { "tiltSteep", tiltSteepIcon },
        { "referenceCurve", referenceCurveIcon },
        { "undo", undoIcon },
        { "redo", redoIcon },
        { "drawingMode0", drawingModeIcon0 },
        { "drawingMode1", drawingModeIcon1 },
        { "drawingMode2", drawingModeIcon2 },
        { "drawingMode3", drawingModeIcon3 },
        { "drawingMode4", drawingModeIcon4 },
        { "eye", eyeIcon },
        { "eyeSlash", eyeSlashIcon },
        { "download", downloadIcon },
        { "reset", resetIcon },
    };
    // Returns a reference to the static, so callers must not keep pointers into it past program
    // exit.
    return icons;
}
} // namespace Icons
