#pragma once
// The form elements with an inner platform control: edit box, memo, list box and combo box.
// Each keeps what the user typed or chose while its page is shown; Restore brings back the
// stored initial state where the record has one.

#include "visual/FormModel.h"
#include "visual/qt/FormControls.h"

#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace morvell {

class TMyyEdit : public TMyyFormControl {
    Q_OBJECT
public:
    TMyyEdit(TOVKoggetto& object, TOVKpage* page);
    void ApplyObject() override { Restore(); }
    void Restore() override;
    void ClearValue() override;
    std::string GetValue() const override;
    void SetValue(const std::string& value) override;
    QLineEdit* Inner() const { return m_edit; }

private:
    QLineEdit* m_edit;
};

class TMyyMemo : public TMyyFormControl {
    Q_OBJECT
public:
    TMyyMemo(TOVKoggetto& object, TOVKpage* page);
    void ApplyObject() override { Restore(); }
    void Restore() override;
    void ClearValue() override;
    // The text with CR LF line ends, as a form sends it.
    std::string GetValue() const override;
    void SetValue(const std::string& value) override;
    QPlainTextEdit* Inner() const { return m_memo; }

private:
    QPlainTextEdit* m_memo;
};

class TMyyListBox : public TMyyFormControl {
    Q_OBJECT
public:
    TMyyListBox(TOVKoggetto& object, TOVKpage* page);
    void ApplyObject() override { Restore(); }
    void Restore() override;
    // The value of the one selected item; empty without one or when several may be selected.
    std::string GetValue() const override;
    QListWidget* Inner() const { return m_list; }

private:
    QListWidget* m_list;
    std::vector<FormListItem> m_items;
    bool m_multiple = false;
};

class TMyyComboBox : public TMyyFormControl {
    Q_OBJECT
public:
    TMyyComboBox(TOVKoggetto& object, TOVKpage* page);
    void ApplyObject() override { Restore(); }
    void Restore() override;
    std::string GetValue() const override;
    std::string GetShownText() const override;
    QComboBox* Inner() const { return m_combo; }

private:
    QComboBox* m_combo;
    std::vector<FormListItem> m_items;
};

} // namespace morvell
