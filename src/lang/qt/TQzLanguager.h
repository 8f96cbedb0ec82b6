#pragma once
// The translator of a window: applies a language table to the window and its named components
// by object name. Which Qt property each table property means:
//
//   caption  window title of the window and of a toolbar; text of a button, label or action;
//            title of a group box or menu
//   hint     tool tip (an action's status tip as well)
//   text     text of a line edit, edit text of an editable combo box
//   items    lines of a combo box or list widget; the radio buttons of a group box
//   lines    lines of a plain or rich text edit
//   tabs     tab texts of a tab widget
//   columns  header items of a tree or table widget: caption, width, alignment
//
// Created as a child of its window, so it lives and dies with it; it has no object name and is
// never itself translated.

#include "lang/Translator.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <string>
#include <vector>

class QWidget;

namespace morvell {

class TQzLanguager : public QObject, private lang::PropertySink {
    Q_OBJECT
public:
    explicit TQzLanguager(QWidget* window);

    // Setting the table translates the window (the table is UTF-8 text).
    void SetLocalizationString(const std::string& table);
    const std::string& LocalizationString() const { return m_table; }
    // "component.property" entries, lower case, built on the first request or translation.
    QStringList PropertiesList();

    // Gives `window` a translator and applies the reader's own table for the window's object
    // name, in the language chosen in the options. Returns the translator (owned by the window).
    static TQzLanguager* ApplyReaderTable(QWidget* window);

private:
    std::vector<lang::TranslatableProperty> TranslatableProperties() override;
    bool SetText(const lang::TranslatableProperty& p, const std::string& utf8) override;
    std::vector<std::string> Strings(const lang::TranslatableProperty& p) override;
    bool SetStrings(const lang::TranslatableProperty& p, const std::vector<std::string>& lines) override;
    int CollectionCount(const lang::TranslatableProperty& p) override;
    std::vector<lang::ItemProperty> ItemProperties(const lang::TranslatableProperty& p) override;
    bool SetItemText(const lang::TranslatableProperty& p, int item, const std::string& name,
                     const std::string& utf8) override;
    bool SetItemNumber(const lang::TranslatableProperty& p, int item, const std::string& name,
                       std::int32_t value) override;
    bool SetItemEnumeration(const lang::TranslatableProperty& p, int item, const std::string& name,
                            int ordinal) override;

    // The components with that lower-case name that still exist (names may repeat in Qt).
    std::vector<QObject*> Components(const std::string& name) const;
    void Watch(QObject* component, const std::string& name);

    QPointer<QWidget> m_window;
    lang::Translator m_translator;
    std::string m_table;
    struct Component {
        std::string name; // lower case
        QObject* object;  // identity only, to recognise it as it is destroyed
        QPointer<QObject> alive;
    };
    std::vector<Component> m_components;
};

} // namespace morvell
