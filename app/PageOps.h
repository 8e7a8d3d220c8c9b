#pragma once

#include "app/InstrumentPage.h"
#include "platform/ui/Window.h"

#include <memory>

// The few things the main window does to its pages over and over: show or hide one that may
// not exist, create one on first use at its place, destroy and delete one.

inline bool PageVisible(const ui::Window* page) {
    return page != nullptr && page->IsCreated() && page->IsWindowVisible();
}

inline void ShowPage(ui::Window* page, bool show) {
    if (page != nullptr && page->IsCreated()) {
        page->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
    }
}

template <typename Page>
void DestroyPage(std::unique_ptr<Page>& page) {
    if (page) {
        page->DestroyWindow();
        page.reset();
    }
}

// Creates the page when it does not exist (a child of `parent` moved to `rect`, built with
// `parent` and `args`) and shows it; null when the creation failed.
template <typename Page, typename... Args>
Page* EnsurePage(std::unique_ptr<Page>& page, ui::Window* parent,
                 const ui::Rect& rect = kFullPageRect, Args&... args) {
    if (!page) {
        auto made = std::make_unique<Page>(parent, args...);
        if (!made->Create(parent)) {
            return nullptr;
        }
        made->MoveWindow(rect);
        page = std::move(made);
    }
    page->ShowWindow(ui::SW_SHOW);
    return page.get();
}
