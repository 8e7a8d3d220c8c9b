#pragma once

#include "app/SkinHeaderCtrl.h"
#include "platform/ui/ListView.h"

// A report list whose header is a SkinHeaderCtrl. Columns go in through InsertAlignedColumn so
// the header learns each caption and its alignment; rows through the list's own operations.
class SkinListCtrl : public ui::ListView {
public:
    SkinListCtrl() = default;
    // The header dies with the window, before the list base goes.
    ~SkinListCtrl() override;

    // `format` 0 left, 1 right, anything else centred.
    int InsertAlignedColumn(int column, std::string_view text, int format, int width,
                            int subItem = -1);
    void SetHeaderGradient(int red, int green, int blue, int step);
    void SetHeaderHeightScale(float scale);
    void SetHeaderFont(int height, int weight);
    void SetHeaderTextColour(ui::COLORREF colour);

    SkinHeaderCtrl& Header() { return header_; }

protected:
    void PreSubclassWindow() override;

private:
    void Relayout();

    SkinHeaderCtrl header_;
};
