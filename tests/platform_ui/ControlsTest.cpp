/*
 * Drives the UI controls as a user would, with taps, keys and typed text sent through UiHarness,
 * and checks both their state and the notifications their parent receives. Most tests create a
 * Page, a dialog built from a static table that logs WM_COMMAND and WM_NOTIFY traffic; a test
 * clears that log when earlier steps would blur the result. The harness is made before the windows
 * and has to outlive them. Taps use screen coordinates, so positions in the tests depend on the
 * control tables. The last tests use windows of their own to check owner drawing and background
 * erasing.
 */
#include "TestWindows.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Static.h"
#include "platform/ui/TextUnits.h"
#include "platform/ui/VirtualKeys.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

constexpr UINT kEditId = 1042;
constexpr UINT kKeyId = 1047;
constexpr UINT kListId = 1025;
constexpr UINT kComboId = 1160;
constexpr UINT kLabelId = 1019;

// A page with one of each control, recording the notifications it gets.
class Page : public Dialog {
public:
    // The page sits at the screen origin, so these rectangles are also tap targets: (230, 20) hits
    // the key, (330, 15) the combo box field and (330, 210) the label. Moving a control means
    // changing those taps.
    static constexpr ControlSpec kControls[] = {
        {ControlKind::Edit, kEditId, ui::Rect::FromSize(10, 10, 200, 24), WS_VISIBLE | WS_BORDER},
        {ControlKind::Button, kKeyId, ui::Rect::FromSize(220, 10, 40, 24), WS_VISIBLE, "7"},
        {ControlKind::ListView, kListId, ui::Rect::FromSize(10, 50, 300, 100),
         WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
        {ControlKind::ComboBox, kComboId, ui::Rect::FromSize(320, 10, 120, 120),
         WS_VISIBLE | CBS_DROPDOWNLIST},
        {ControlKind::Static, kLabelId, ui::Rect::FromSize(320, 200, 120, 40),
         WS_VISIBLE | SS_NOTIFY, "tap me"},
    };
    static constexpr DialogTemplate kLayout{ui::Rect::FromSize(0, 0, 540, 451),
                                            WS_CHILD | WS_VISIBLE, kControls};

    Page() : Dialog(kLayout) {}

    Edit edit;
    ListView list;
    std::vector<std::pair<UINT, UINT>> commands; // (id, code)
    std::vector<std::pair<UINT, int>> notifies;  // (code, item)

    // Ties the members to the windows of the table, so that page.edit is the edit control itself.
    // Controls that are not bound are reached through GetDlgItem.
    void DoDataExchange(DataExchange* dx) override {
        DDX_Control(dx, kEditId, edit);
        DDX_Control(dx, kListId, list);
    }
    // The cast relies on the table giving this id the ComboBox kind, and on the page having been
    // created.
    ComboBox& Combo() { return *static_cast<ComboBox*>(GetDlgItem(kComboId)); }

protected:
    // The low word of wParam is the control id and the high word the notification code. The entry
    // is made before the base class acts on the command.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return Dialog::OnCommand(wParam, lParam);
    }
    bool OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        int item = -1;
        // NMHDR is the common head of the notification structures. iItem is read for these three
        // codes alone, because others, such as LVN_KEYDOWN, carry a different structure; they are
        // logged with item -1.
        if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == LVN_ITEMCHANGED)
            item = reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
        notifies.emplace_back(hdr->code, item);
        return true;
    }
    bool Has(UINT id, UINT code) const {
        return std::find(commands.begin(), commands.end(), std::make_pair(id, code)) !=
               commands.end();
    }

public:
    bool Got(UINT id, UINT code) const { return Has(id, code); }
    int Count(UINT code) const {
        return static_cast<int>(std::count_if(notifies.begin(), notifies.end(),
                                              [&](auto& n) { return n.first == code; }));
    }
};

TEST(Layout, TableControlsExistAndBoundMembersAreTheWindows) {
    UiHarness h;
    Page page;
    ASSERT_TRUE(page.Create());
    EXPECT_EQ(page.GetDlgItem(kEditId), &page.edit);
    EXPECT_EQ(page.GetDlgItem(kListId), &page.list);
    ASSERT_NE(page.GetDlgItem(kComboId), nullptr);
    EXPECT_STREQ(page.GetDlgItem(kComboId)->GetClassName(), "ComboBox");
    EXPECT_EQ(page.GetDlgItem(kKeyId)->GetWindowText(), "7");
    // The first line of the table lies on top.
    EXPECT_EQ(page.GetChildren().back(), &page.edit);
    // Destroying the page destroys the child window, but the member object lives on and must know
    // that it has no window any more.
    page.DestroyWindow();
    EXPECT_FALSE(page.edit.IsCreated());
}

TEST(Edit, SelectionIsEditedInPlace) {
    UiHarness h;
    Page page;
    page.Create();
    Edit& e = page.edit;
    e.SetWindowText("OTDR-12");
    // The steps form a chain: each starts from the text and caret the previous one left, so their
    // order matters.
    struct Step {
        int selStart, selEnd;
        const char* insert;
        const char* text;
        int caret;
    } steps[] = {
        {0, -1, "7", "7", 1},   // the whole text selected is replaced
        {1, 1, "55", "755", 3}, // insertion at the caret
        {1, 2, "", "75", 1},    // a selection removed
        {-1, 0, "x", "7x5", 2}, // start -1: no selection, caret stays
    };
    for (const Step& s : steps) {
        e.SetSel(s.selStart, s.selEnd);
        e.ReplaceSel(s.insert);
        EXPECT_EQ(e.GetWindowText(), s.text);
        int a, b;
        e.GetSel(a, b);
        // After a replacement both ends of the selection sit at the caret, behind the inserted
        // text.
        EXPECT_EQ(a, s.caret);
        EXPECT_EQ(b, s.caret);
    }
    EXPECT_TRUE(page.Got(kEditId, EN_CHANGE));
}

TEST(Edit, PositionsCountUtf16Units) {
    UiHarness h;
    Page page;
    page.Create();
    page.edit.SetWindowText("光纤A");
    // Selects the second character, one UTF-16 unit but three bytes in UTF-8; with byte positions
    // the replacement would tear it apart.
    page.edit.SetSel(1, 2);
    page.edit.ReplaceSel("缆");
    EXPECT_EQ(page.edit.GetWindowText(), "光缆A");
    EXPECT_EQ(Utf16Length("光缆A"), 3);
    // The text already holds 3 units, so with a limit of 4 just the "B" of "BCD" fits, and the
    // page is told with EN_MAXTEXT.
    page.edit.LimitText(4);
    page.edit.SetSel(3, 3);
    page.edit.ReplaceSel("BCD");
    EXPECT_EQ(page.edit.GetWindowText(), "光缆AB"); // cut at the limit
    EXPECT_TRUE(page.Got(kEditId, EN_MAXTEXT));
}

TEST(Edit, SelectionSurvivesAKeyButtonTakingTheFocus) {
    UiHarness h;
    Page page;
    page.Create();
    page.edit.SetWindowText("ABCDEF");
    page.edit.SetFocus();
    page.edit.SetSel(2, 4);
    h.Tap(230, 20); // the key button takes the focus
    EXPECT_EQ(h.Focus(), page.GetDlgItem(kKeyId));
    EXPECT_TRUE(page.Got(kEditId, EN_KILLFOCUS));
    EXPECT_TRUE(page.Got(kKeyId, BN_CLICKED));
    page.edit.SetFocus(); // the page gives it back
    int a, b;
    page.edit.GetSel(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    EXPECT_TRUE(page.Got(kEditId, EN_SETFOCUS));
}

TEST(Edit, TypedCharactersNeedTheInputPanel) {
    UiHarness h;
    Page page;
    page.Create();
    page.edit.SetFocus();
    h.Type("ab");
    // Without the input panel typed characters are dropped, even though the edit has the focus.
    EXPECT_EQ(page.edit.GetWindowText(), "");
    SipShowIM(true);
    h.Type("ab中");
    EXPECT_EQ(page.edit.GetWindowText(), "ab中");
    // Backspace removes the whole Chinese character, not one of its bytes.
    h.Type("\b");
    EXPECT_EQ(page.edit.GetWindowText(), "ab");
    page.edit.SetSel(0, -1);
    h.Type("z");
    EXPECT_EQ(page.edit.GetWindowText(), "z");
}

TEST(ListView, UpDownMoveTheSelectionAndScroll) {
    UiHarness h;
    Page page;
    page.Create();
    ListView& l = page.list;
    l.InsertColumn(0, "No", LVCFMT_CENTER, 40);
    l.InsertColumn(1, "Type", LVCFMT_LEFT, 100);
    for (int i = 0; i < 12; ++i) {
        l.InsertItem(i, std::to_string(i + 1));
        l.SetItemText(i, 1, "Reflect");
    }
    EXPECT_EQ(l.GetItemText(3, 1), "Reflect");
    // Asking for a column that does not exist gives an empty text.
    EXPECT_EQ(l.GetItemText(3, 5), "");
    int page_rows = l.GetCountPerPage();
    // The list must show more than one row but fewer than it holds, or the key presses below would
    // not make it scroll.
    ASSERT_GT(page_rows, 1);
    ASSERT_LT(page_rows, 12);
    l.SetFocus();
    l.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Forgets the notifications of the first selection, so that the counts below belong to the key
    // presses.
    page.notifies.clear();
    for (int i = 0; i < page_rows + 2; ++i)
        h.KeyDown(VK_DOWN);
    int expected = page_rows + 2;
    EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), expected);
    EXPECT_EQ(l.GetSelectedCount(), 1);
    // The list scrolls just far enough to keep the selected row last in view: with 4 rows per page
    // the selection ends at 6 and the top row is 6 - 4 + 1 = 3.
    EXPECT_EQ(l.GetTopIndex(), expected - page_rows + 1);
    EXPECT_EQ(page.Count(LVN_KEYDOWN), page_rows + 2);
    EXPECT_GE(page.Count(LVN_ITEMCHANGED), 2 * (page_rows + 2)); // old row off, new row on
    // More presses than there are rows: the selection must stop at row 0 and not wrap round.
    for (int i = 0; i < 20; ++i)
        h.KeyDown(VK_UP);
    EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(l.GetTopIndex(), 0);
}

TEST(ListView, TapsClickAndDoubleClickRows) {
    UiHarness h;
    Page page;
    page.Create();
    ListView& l = page.list;
    l.InsertColumn(0, "No", LVCFMT_LEFT, 100);
    for (int i = 0; i < 3; ++i)
        l.InsertItem(i, std::to_string(i));
    Rect r;
    l.GetItemRect(1, &r);
    // GetItemRect answers in the list's own coordinates; 10 and 50 are the list's position on the
    // page.
    int x = 10 + r.left + 5;
    int y = 50 + r.top + 2;
    page.notifies.clear();
    h.Tap(x, y);
    EXPECT_EQ(l.GetSelectionMark(), 1);
    EXPECT_EQ(page.notifies.back(), std::make_pair(static_cast<UINT>(NM_CLICK), 1));
    // Two taps 100 ms apart make a double click. The longer wait further down makes the next tap a
    // single click again.
    h.Wait(100);
    h.Tap(x, y);
    EXPECT_EQ(page.notifies.back(), std::make_pair(static_cast<UINT>(NM_DBLCLK), 1));
    h.Wait(1000);
    h.Tap(x, 50 + 99); // below the last row
    // A tap below the rows still notifies, with item -1, and leaves the selection mark where it
    // was.
    EXPECT_EQ(page.notifies.back(), std::make_pair(static_cast<UINT>(NM_CLICK), -1));
    EXPECT_EQ(l.GetSelectionMark(), 1);
}

TEST(ListView, APageHeaderReplacesTheListsOwnAndPaints) {
    UiHarness h;
    struct GreenHeader : HeaderCtrl {
        int paints = 0;
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
            // The base class has to work out the default layout first, since the override enlarges
            // its result. A header 20 pixels high grows to 40, and the rows start 20 lower so that
            // they are not covered.
            LRESULT r = HeaderCtrl::WindowProc(m, w, l);
            if (m == HDM_LAYOUT) { // taller, as a page's skinned header asks
                auto* layout = reinterpret_cast<HDLAYOUT*>(l);
                int extra = layout->pwpos->Height();
                layout->pwpos->bottom += extra;
                layout->prc->top += extra;
            }
            return r;
        }
        void OnPaint() override {
            PAINTSTRUCT ps;
            gfx::DC dc = BeginPaint(&ps);
            dc.FillSolidRect(GetClientRect(), RGB(100, 255, 100));
            ++paints;
        }
    };
    Page page;
    // A column added before the window exists must be kept, and after subclassing the new header
    // must show both columns.
    page.list.InsertColumn(0, "No", LVCFMT_CENTER, 50); // before the list exists
    GreenHeader header;
    page.Create();
    page.list.InsertColumn(1, "Type", LVCFMT_LEFT, 80);
    int before = page.list.GetHeaderCtrl()->GetRectInParent().Height();
    page.list.SubclassHeader(header);
    h.Idle();
    EXPECT_EQ(page.list.GetHeaderCtrl(), &header);
    EXPECT_EQ(header.GetItemCount(), 2);
    EXPECT_EQ(header.GetRectInParent().Height(), 2 * before);
    EXPECT_GT(header.paints, 0);
    // Just inside the list's corner at (10, 50), where the header's own colour has to appear.
    EXPECT_EQ(h.Pixel(12, 52), RGB(100, 255, 100));
}

TEST(ComboBox, UserChoicesNotifyProgramChoicesDoNot) {
    UiHarness h;
    Page page;
    page.Create();
    ComboBox& c = page.Combo();
    for (const char* s : {"km", "kft", "mi"})
        c.AddString(s);
    c.SetCurSel(1);
    EXPECT_EQ(c.GetCurSel(), 1);
    EXPECT_FALSE(page.Got(kComboId, CBN_SELCHANGE));
    // An index past the end fails and also clears the selection; the old choice is not kept.
    EXPECT_EQ(c.SetCurSel(7), CB_ERR);
    EXPECT_EQ(c.GetCurSel(), -1);
    c.SetCurSel(0);
    c.SetFocus();
    EXPECT_TRUE(page.Got(kComboId, CBN_SETFOCUS));
    // The same change made with a key counts as the user's choice and therefore notifies the page.
    h.KeyDown(VK_DOWN);
    EXPECT_EQ(c.GetCurSel(), 1);
    EXPECT_TRUE(page.Got(kComboId, CBN_SELCHANGE));
    EXPECT_EQ(c.GetLBText(c.GetCurSel()), "kft");
    EXPECT_EQ(c.FindStringExact(-1, "mi"), 2);

    // The log still holds the selection change from the key press, which would make the next check
    // pass by itself.
    page.commands.clear();
    h.Tap(330, 15); // opens the list under the field
    ASSERT_TRUE(c.GetDroppedState());
    int row = c.GetItemHeight();
    // Middle of the third row: the field starts at y = 10, then come its height, two full rows and
    // half a row. With a field of 24 and rows of 20 that is 84.
    h.Tap(330, 10 + c.FieldRect().Height() + 2 * row + row / 2); // third row
    EXPECT_FALSE(c.GetDroppedState());
    EXPECT_EQ(c.GetCurSel(), 2);
    EXPECT_TRUE(page.Got(kComboId, CBN_SELCHANGE));

    page.commands.clear();
    h.Tap(330, 15);
    ASSERT_TRUE(c.GetDroppedState());
    h.Tap(20, 400); // outside: closes, chooses nothing, reaches nothing else
    EXPECT_FALSE(c.GetDroppedState());
    EXPECT_EQ(c.GetCurSel(), 2);
    EXPECT_FALSE(page.Got(kComboId, CBN_SELCHANGE));
    c.ResetContent();
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.GetCurSel(), -1);
}

// The layout's height of a drop list is the room its list drops into; a closed list takes taps
// on its field only, so what lies in that room can be tapped.
TEST(ComboBox, AClosedListTakesTapsOnItsFieldOnly) {
    UiHarness h;
    Page page;
    page.Create();
    ComboBox& c = page.Combo();
    c.AddString("km");
    h.Tap(340, 100); // inside the layout's rectangle, below the field: the page's
    EXPECT_FALSE(c.GetDroppedState());
    EXPECT_FALSE(page.Got(kComboId, CBN_SETFOCUS));
    h.Tap(330, 15);
    EXPECT_TRUE(c.GetDroppedState());
}

TEST(Static, NotifyStyleSendsClicksAndBreaksLines) {
    UiHarness h;
    Page page;
    page.Create();
    h.Tap(330, 210);
    EXPECT_TRUE(page.Got(kLabelId, STN_CLICKED));
    // CRLF counts as one break, and a lone CR is a break as well.
    EXPECT_EQ(NormaliseLineBreaks("a\r\nb\nc\rd"), "a\nb\nc\nd");
}

TEST(Button, AutoRadioButtonsUncheckTheirGroup) {
    UiHarness h;
    static constexpr ControlSpec kRadios[] = {
        {ControlKind::Button, 11, ui::Rect::FromSize(0, 0, 80, 20),
         WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, "a"},
        {ControlKind::Button, 12, ui::Rect::FromSize(0, 20, 80, 20),
         WS_VISIBLE | BS_AUTORADIOBUTTON, "b"},
        {ControlKind::Button, 13, ui::Rect::FromSize(0, 40, 80, 20),
         WS_VISIBLE | BS_AUTORADIOBUTTON, "c"},
        {ControlKind::Button, 14, ui::Rect::FromSize(0, 60, 80, 20),
         WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, "other group"},
        {ControlKind::Button, 15, ui::Rect::FromSize(0, 80, 80, 20), WS_VISIBLE | BS_AUTOCHECKBOX,
         "box"},
    };
    static constexpr DialogTemplate kLayout{ui::Rect::FromSize(0, 0, 200, 200),
                                            WS_CHILD | WS_VISIBLE, kRadios};
    Dialog d(kLayout);
    d.Create();
    // Ids 1 and 2 would be OK and Cancel: the dialog would close.
    auto btn = [&](int id) { return static_cast<Button*>(d.GetDlgItem(10 + id)); };
    // Checked by the program in the second group, so the taps in the first group can show that
    // they leave it alone.
    btn(4)->SetCheck(BST_CHECKED);
    // WS_GROUP starts a group that runs until the next control with that style: ids 11 to 13
    // belong together and 14 begins another. The taps hit 11 and then 13, which must clear 11.
    h.Tap(5, 5);
    h.Tap(5, 45);
    EXPECT_EQ(btn(1)->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(btn(3)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(btn(4)->GetCheck(), BST_CHECKED); // another group
    // The check box is no radio button: a second tap clears it again.
    h.Tap(5, 85);
    EXPECT_EQ(btn(5)->GetCheck(), BST_CHECKED);
    h.Tap(5, 85);
    EXPECT_EQ(btn(5)->GetCheck(), BST_UNCHECKED);
}

TEST(Shell, TaskBarCursorAndInputPanelStandIns) {
    UiHarness h;
    EXPECT_TRUE(h.TaskBarVisible());
    HWND bar = FindWindow("HHTaskBar", nullptr);
    ASSERT_TRUE(bar);
    ShowWindow(bar, SW_HIDE);
    EXPECT_FALSE(h.TaskBarVisible());
    ShowWindow(bar, SW_SHOW);
    EXPECT_TRUE(h.TaskBarVisible());
    EXPECT_FALSE(FindWindow("Other", nullptr));
    // ShowCursor changes a counter and returns it: hiding takes it from 0 to -1, showing brings it
    // back to 0. The cursor is visible while the counter is not negative.
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_FALSE(h.CursorVisible());
    EXPECT_EQ(ShowCursor(true), 0);
    EXPECT_TRUE(h.CursorVisible());
    // The panel starts hidden with a new harness, even if an earlier test has shown it.
    EXPECT_FALSE(h.SipShown());
}

} // namespace

namespace {

// An owner-drawn button as the skinned buttons are: it draws itself from the state it is given.
class FaceButton : public Button {
public:
    std::vector<UINT> states;
    void DrawItem(DRAWITEMSTRUCT* dis) override {
        states.push_back(dis->itemState);
        dis->pDC->FillSolidRect(dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(255, 200, 0)
                                                                             : RGB(0, 47, 108));
    }
};

TEST(Button, OwnerDrawnButtonsPaintPressedAndReleased) {
    UiHarness h;
    static constexpr ControlSpec kKeys[] = {
        {ControlKind::Button, 1011, ui::Rect::FromSize(541, 31, 98, 87), WS_VISIBLE | BS_OWNERDRAW,
         "Test"},
    };
    static constexpr DialogTemplate kLayout{ui::Rect(0, 0, 640, 480), WS_POPUP | WS_VISIBLE, kKeys};
    struct Main : Dialog {
        Main() : Dialog(kLayout) {}
        FaceButton key;
        int clicks = 0;
        void DoDataExchange(DataExchange* dx) override { DDX_Control(dx, 1011, key); }
        bool OnInitDialog() override {
            // The click is counted through the dialog's command mapping, so the count covers the
            // way from the stylus to the handler.
            MapClicked(1011, [this] { ++clicks; });
            return Dialog::OnInitDialog();
        }
    } main;
    main.Create();
    h.Idle();
    EXPECT_EQ(h.Pixel(590, 70), RGB(0, 47, 108));
    // Pressing repaints at once, without an Idle call in between, and does not count as a click
    // yet.
    h.StylusDown(590, 70);
    EXPECT_EQ(h.Pixel(590, 70), RGB(255, 200, 0));
    EXPECT_TRUE(main.key.states.back() & ODS_SELECTED);
    h.StylusMove(10, 10); // slid off: shown released, no click on release
    EXPECT_EQ(h.Pixel(590, 70), RGB(0, 47, 108));
    h.StylusUp(10, 10);
    EXPECT_EQ(main.clicks, 0);
    h.Tap(590, 70);
    EXPECT_EQ(main.clicks, 1);
    EXPECT_EQ(h.Pixel(590, 70), RGB(0, 47, 108));
}

TEST(Painting, InvalidatingWithoutEraseSkipsTheBackground) {
    UiHarness h;
    struct Counting : Window {
        int erases = 0, paints = 0;
        Rect lastPaint;
        bool OnEraseBkgnd(gfx::DC*) override {
            ++erases;
            // True reports the background as handled, so no default fill follows.
            return true;
        }
        void OnPaint() override {
            PAINTSTRUCT ps;
            BeginPaint(&ps);
            // BeginPaint fills in ps, so the rectangle can be read only after that call.
            lastPaint = ps.rcPaint;
            ++paints;
        }
    } w;
    w.Create("", WS_POPUP | WS_VISIBLE, ui::Rect::FromSize(100, 100, 200, 100), nullptr);
    // Lets the first full paint finish, so that the numbers below come from the invalidations made
    // here.
    h.Idle();
    int erases = w.erases;
    Rect part = ui::Rect::FromSize(10, 10, 20, 20);
    w.InvalidateRect(&part, false);
    h.Idle();
    EXPECT_EQ(w.erases, erases);
    // The window stands at (100, 100); in screen coordinates the rectangle would begin at (110,
    // 110) instead of (10, 10).
    EXPECT_EQ(w.lastPaint, part); // only the invalid part is painted, in client coordinates
    w.InvalidateRect(&part, true);
    w.UpdateWindow(); // painted now, not at the next idle point
    EXPECT_EQ(w.erases, erases + 1);
}

} // namespace
