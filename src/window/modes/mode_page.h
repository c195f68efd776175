// The "Pre edit mode" page: the sheet's second page, where routing presets
// (modes) are composed, saved and deleted. Edits here change the lists and
// the mode file only; a mode reaches the devices through the scan page.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "editable_device_list.h"
#include "property_page.h"
#include "mode_file_xml.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace kweave::ui {
class DropDownCombo;
}

class ModePage : public kweave::ui::PropertyPage {
    Q_OBJECT

public:
    // The page on this computer's mode file.
    explicit ModePage(QWidget* parent = nullptr);
    // The page on another mode file (tests use temporary folders).
    explicit ModePage(const std::string& modeFilePath, QWidget* parent = nullptr);
    ~ModePage() override;

    // Empties both lists and gives them their columns again.
    void initListColumns();
    // initListColumns(), then fills both lists from the device database.
    void initCListCtrl();
    // Refills the Select Mode combo from the mode file, in file order, and
    // selects the (last) entry equal to name; no match selects nothing.
    void initCmbModeList(const QString& name);

    const QString& modeName() const { return m_ModeName; }
    // The lists differ from what was last loaded into them or saved from
    // them: a composition that is not in the mode file.
    bool hasUnsavedEdits() const;

    // Control handlers.
    void onSaveMode();
    void onDeleteMode();
    void onModeChosen();

protected:
    void onSetActive() override;
    // Enter never acts on this page.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onInitDialog();
    void connectControls();
    // Back to the new-mode state: the lists show the device database.
    void activate();
    void showModeName(const QString& name);
    // The lists as they are now are the ones in the database or the file.
    void rememberListsAsShown();
    // Asks before a selected mode replaces unsaved edits; true to go on.
    bool mayDropUnsavedEdits(const QString& modeName);

    QTableWidget* m_List_Tx;
    kweave::scanpage::EditableDeviceList m_List_Tx_Edit;
    QTableWidget* m_List_Rx;
    kweave::scanpage::EditableDeviceList m_List_Rx_Edit;
    QString m_ModeName;
    kweave::fleet::ModeFileXml m_XmlParse;
    kweave::ui::DropDownCombo* m_Cmb_Mode;
    QLabel* m_Static_ModeName;
    QPushButton* m_Btn_Save;
    QPushButton* m_Btn_Del;
    // The cells of both lists when they were last loaded or saved.
    std::vector<QStringList> m_ShownTx;
    std::vector<QStringList> m_ShownRx;
};
