#include "app/SkinListCtrl.h"

namespace {

char AlignmentOf(int format) {
    if (format == ui::LVCFMT_LEFT)
        return '0';
    return format == ui::LVCFMT_RIGHT ? '2' : '1';
}

// Anything but left and right is centred, also in the list's own columns.
int ListFormatOf(int format) {
    if (format == ui::LVCFMT_LEFT || format == ui::LVCFMT_RIGHT)
        return format;
    return ui::LVCFMT_CENTER;
}

} // namespace

SkinListCtrl::~SkinListCtrl() {
    if (IsCreated())
        DestroyWindow();
}

void SkinListCtrl::PreSubclassWindow() {
    SubclassHeader(header_);
    ListView::PreSubclassWindow();
}

int SkinListCtrl::InsertAlignedColumn(int column, std::string_view text, int format, int width,
                                      int subItem) {
    header_.SetCaption(column, text);
    header_.AppendAlignment(AlignmentOf(format));
    return InsertColumn(column, text, ListFormatOf(format), width, subItem);
}

void SkinListCtrl::SetHeaderGradient(int red, int green, int blue, int step) {
    header_.SetGradient(red, green, blue, step);
}

void SkinListCtrl::SetHeaderHeightScale(float scale) {
    header_.SetHeightScale(scale);
    Relayout();
}

void SkinListCtrl::SetHeaderFont(int height, int weight) {
    header_.SetCaptionFont(height, weight);
}

void SkinListCtrl::SetHeaderTextColour(ui::COLORREF colour) {
    header_.SetCaptionColour(colour);
}

// The list lays its header out again on a size change, through the header's HDM_LAYOUT.
void SkinListCtrl::Relayout() {
    if (!IsCreated())
        return;
    const ui::Rect r = GetClientRect();
    OnSize(r.Width(), r.Height());
}
