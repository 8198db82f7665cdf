// CDLG_IPSetting: the connection settings: board address and port, kept in
// the connection file and handed to the library.
#pragma once

#include <string>

#include "my_dialog.h"
#include "tunora/connection_file.h"
#include "winframe/controls.h"

class CTunoraDlg;

class CDLG_IPSetting : public CMyDialog {
public:
    // main: the dialog whose connection is applied on OK (may be null).
    explicit CDLG_IPSetting(CTunoraDlg* main = nullptr,
                            std::string filePath = tunora::kConnectionFilePath);

    std::string addressText;
    std::string portText = tunora::kDefaultPortText;
    std::string pathText = tunora::kDefaultPathText;

    tunora::ConnectionError SaveConnectionFile() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnNotify(UINT id, NMHDR* header, LRESULT* result) override;

private:
    bool ReadBack();

    CTunoraDlg* main_;
    std::string filePath_;
    wf::IpAddress address_;
    wf::Edit port_;
};
