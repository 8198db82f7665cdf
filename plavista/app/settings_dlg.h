// CSettingsDlg: the settings of the main window on three pages of a skinned
// tab control: folders, watermark and display. The pages read and change the
// main window's settings; nothing is stored on disk.
#pragma once

#include <memory>
#include <string>

#include "no_menu_edit.h"
#include "plavista/resource.h"
#include "skin_dialog.h"
#include "skin_tab.h"
#include "widgets/bitmap_slider.h"

namespace plavista {

class PlayerSettings;

// A page of the settings: a child dialog of the tab control, filled from the
// main window (its third ancestor: tab control, settings dialog, main
// window), its buttons skinned alike.
class CSettingsPage : public wf::Dialog {
public:
    using wf::Dialog::Dialog;

protected:
    PlayerSettings* Settings() const;
    // Ends the settings dialog the page lies in.
    void CloseSettings(INT_PTR result) const;
    bool OnMessage(wf::Message& m) override;
    CSkinButton& Button(int index) { return buttons_[index]; }

private:
    CSkinButton buttons_[4];
    wf::Brush pageBrush_ = wf::Brush::Solid(0x4D4D4D);
    wf::Brush editBrush_ = wf::Brush::Solid(0xA8A8A8);
};

class CPathPage : public CSettingsPage {
public:
    CPathPage() : CSettingsPage(IDD_PATH_PAGE) {}
    std::string InfoText() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void Browse(UINT editId);
    void Confirm();
    void SetInfo(const char* key);

    CNoMenuEdit capture_, watermark_;
};

class CWatermarkPage : public CSettingsPage {
public:
    CWatermarkPage() : CSettingsPage(IDD_WATERMARK_PAGE) {}

protected:
    bool OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void Load();
    void EnableChoices(bool enable);
    void Confirm();

    CNoMenuEdit key_;
    wf::Font checkFont_;
    int enable_ = 0, osd_ = 0, log_ = 0;
    std::string keyText_;
};

class CDisplayPage : public CSettingsPage {
public:
    CDisplayPage() : CSettingsPage(IDD_DISPLAY_PAGE) {}
    CBitmapSlider& Slider(int index) { return sliders_[index]; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    CBitmapSlider sliders_[4]{{widgets::kPlayerSlider},
                              {widgets::kPlayerSlider},
                              {widgets::kPlayerSlider},
                              {widgets::kPlayerSlider}};
};

class CSettingsTab : public CSkinTabCtrl {
public:
    CSettingsTab() : CSkinTabCtrl(0) {}
    ~CSettingsTab() override;

    void CreatePages();
    int ShownPage() const { return shown_; }
    wf::Dialog* Page(int index) const { return pages_[index].get(); }

    void DrawItem(DRAWITEMSTRUCT* item) override;
    void DrawMainBorder(DRAWITEMSTRUCT* item) override;
    void DrawItemBorder(DRAWITEMSTRUCT* item) override;

protected:
    bool OnMessage(wf::Message& m) override;

private:
    void LayoutPages();

    std::unique_ptr<wf::Dialog> pages_[3];
    int shown_ = 0;
};

class CSettingsDlg : public CSkinDialog {
public:
    // parent: the main window, which owns the dialog; the pages find it.
    explicit CSettingsDlg(HWND parent);
    CSettingsTab& Tab() { return tab_; }

protected:
    bool OnInitDialog() override;
    bool OnMessage(wf::Message& m) override;

private:
    CSettingsTab tab_;
};

}  // namespace plavista
