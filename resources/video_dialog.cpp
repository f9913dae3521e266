#include "resources/video_dialog.h"

#include <iterator>

namespace {

// Dialog units; font "Courier New" 8 pt. The picture is large enough for a
// scroll plane at zoom 2 (512 x 512 pixels) without scrolling.
const ControlTemplate video_controls[] = {
    {-1, ControlKind::Static, "View", STYLE_NONE, 5, 7, 20, 10},
    {IDC_VIDEO_VIEW, ControlKind::DropDownList, "", STYLE_VSCROLL, 27, 5, 60, 90},
    {-1, ControlKind::Static, "Palette", STYLE_NONE, 95, 7, 30, 10},
    {IDC_VIDEO_PALETTE, ControlKind::DropDownList, "", STYLE_VSCROLL, 127, 5, 70, 150},
    {-1, ControlKind::Static, "Zoom", STYLE_NONE, 205, 7, 20, 10},
    {IDC_VIDEO_ZOOM, ControlKind::DropDownList, "", STYLE_VSCROLL, 227, 5, 30, 60},
    {IDC_VIDEO_OUTLINE, ControlKind::AutoCheckBox, "Outline sprites on the picture", STYLE_NONE, 310, 6, 140, 10},
    {IDC_VIDEO_PICTURE, ControlKind::Canvas, "", STYLE_NONE, 5, 22, 300, 346},
    {IDC_VIDEO_TABLE, ControlKind::List, "", STYLE_NOTIFY | STYLE_VSCROLL | STYLE_NO_INTEGRAL_HEIGHT, 310, 22, 228, 274},
    {IDC_VIDEO_DETAILS, ControlKind::Static, "", STYLE_SUNKEN, 310, 300, 228, 68},
};

} // namespace

// Modeless, caption bar with a close box, not resizable.
const DialogTemplate video_viewer_template = {
    DIALOG_VIDEO, "Video - Varnel", 0, 0, 543, 373, "Courier New", 8, false,
    video_controls, int(std::size(video_controls)),
};
