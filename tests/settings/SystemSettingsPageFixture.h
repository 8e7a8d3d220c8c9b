/*
 * Keeps the system settings page that a test works on and reads back what it stored. Open can be
 * used again within one test once the earlier window is destroyed, and TearDown destroys the last
 * one before the base class takes main_ down.
 */
#pragma once

#include "SettingsPageFixture.h"
#include "settings/SettingsLayouts.h"
#include "settings/SystemSettingsDialog.h"

#include <memory>

// The system settings page opened on the fixture's stand-in main window.
using Page = SystemSettingsDialog;

class SystemSettingsPage : public SettingsPageFixture {
protected:
    Page& Open() {
        page_ = std::make_unique<Page>(&main_, host_);
        EXPECT_TRUE(page_->Create(&main_));
        page_->MoveWindow(kFullPageRect);
        page_->ShowWindow(ui::SW_SHOW);
        ui_.Idle();
        return *page_;
    }

    void TearDown() override {
        if (page_) {
            page_->DestroyWindow();
        }
        SettingsPageFixture::TearDown();
    }

    // The stored "otdr.cfg", false when there is none.
    static bool StoredConfig(OtdrConfigRecord* record) {
        const std::vector<uint8_t> bytes = FileBytes(kOtdrConfigPath);
        return !bytes.empty() && ParseOtdrConfig(bytes, *record);
    }

    bool Shown(int id) const {
        ui::Window* w = page_->GetDlgItem(id);
        return w != nullptr && w->IsWindowVisible();
    }

    // Relative to the page, not to the screen: a tap needs the page's own top added.
    int Top(int id) const { return page_->GetDlgItem(id)->GetRectInParent().top; }

    std::unique_ptr<Page> page_;
};
