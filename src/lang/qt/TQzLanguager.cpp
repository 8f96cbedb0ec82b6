/*
 * Implements the translator's PropertySink for a Qt window, mapping each table property onto calls
 * on Qt widgets, actions and menus. TranslatableProperties walks the window and its named
 * descendants, records each one under its lower-case object name, and lists the properties its
 * type supports. The setters look components up by that name, so every live object sharing a name
 * gets the same value. The record is filled only when the translator first asks for the list. Each
 * recorded object's destroyed signal removes it again, and once no object with that name is left,
 * the name's entries are removed from the translator.
 */
#include "lang/qt/TQzLanguager.h"

#include "lang/LanguageStore.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

namespace morvell {

namespace {

using lang::ItemProperty;
using lang::PropertyKind;
using lang::TranslatableProperty;

// These are the property names used in the listed entries; the setters compare p.property against
// these same constants.
constexpr const char* kCaption = "caption";
constexpr const char* kHint = "hint";
constexpr const char* kText = "text";
constexpr const char* kItems = "items";
constexpr const char* kLines = "lines";
constexpr const char* kTabs = "tabs";
constexpr const char* kColumns = "columns";

// Table texts break lines with CR LF; Qt widgets break them with LF and would show the CR.
QString ToQt(const std::string& utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// Object names are lower-cased so that they match the lower-case component names of the entries.
std::string Lower(const QString& name) { return name.toLower().toStdString(); }

// Only direct children are found. Buttons that SetStrings adds are parented to the group, so they
// are found too, while buttons nested inside a child widget are not items of the group.
QList<QRadioButton*> RadioButtons(QGroupBox* group) {
    return group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// The translatable properties of one component, in the order they are applied.
std::vector<std::pair<const char*, PropertyKind>> PropertiesOf(QObject* o, bool isWindow) {
    using K = PropertyKind;
    // The order of the tests matters. The window answers as a window whatever its type, and any
    // QAbstractButton, radio buttons included, gets caption and hint here before the group box
    // test.
    if (isWindow || qobject_cast<QAction*>(o) || qobject_cast<QMenu*>(o) || qobject_cast<QToolBar*>(o) ||
        qobject_cast<QAbstractButton*>(o) || qobject_cast<QLabel*>(o))
        return {{kCaption, K::Text}, {kHint, K::Text}};
    if (qobject_cast<QGroupBox*>(o)) return {{kCaption, K::Text}, {kHint, K::Text}, {kItems, K::Strings}};
    if (qobject_cast<QLineEdit*>(o)) return {{kText, K::Text}, {kHint, K::Text}};
    if (qobject_cast<QComboBox*>(o)) return {{kText, K::Text}, {kHint, K::Text}, {kItems, K::Strings}};
    if (qobject_cast<QListWidget*>(o)) return {{kHint, K::Text}, {kItems, K::Strings}};
    if (qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o))
        return {{kHint, K::Text}, {kLines, K::Strings}};
    if (qobject_cast<QTabWidget*>(o)) return {{kHint, K::Text}, {kTabs, K::Strings}};
    if (qobject_cast<QTreeWidget*>(o) || qobject_cast<QTableWidget*>(o))
        return {{kHint, K::Text}, {kColumns, K::Collection}};
    // Any other widget still gets a tool tip. A non-widget object lists nothing, but it is still
    // recorded as a component.
    if (o->isWidgetType()) return {{kHint, K::Text}};
    return {};
}

// Replaces the first lines of a list-like widget, removing or adding at the end to match.
template <typename Count, typename SetAt, typename Remove, typename Add>
void ReplaceLines(const std::vector<std::string>& lines, Count count, SetAt setAt, Remove removeLast,
                  Add add) {
    const int n = static_cast<int>(lines.size());
    for (int i = 0; i < std::min(n, count()); ++i) setAt(i, ToQt(lines[static_cast<std::size_t>(i)]));
    while (count() > n) removeLast();
    for (int i = count(); i < n; ++i) add(ToQt(lines[static_cast<std::size_t>(i)]));
}

// The ordinals follow the order of the enumeration names in ItemProperties. 0 and any ordinal
// outside 1 and 2 give left alignment; every case is vertically centred.
Qt::Alignment AlignmentOf(int ordinal) {
    switch (ordinal) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// The window owns the translator through the QObject parent. m_translator keeps *this as its sink
// and asks it for nothing until the first list request.
TQzLanguager::TQzLanguager(QWidget* window) : QObject(window), m_window(window), m_translator(*this) {}

void TQzLanguager::SetLocalizationString(const std::string& table) {
    m_table = table;
    // A table that cannot be applied whole leaves the rest of the window in its design texts;
    // nothing is reported, the window works the same.
    m_translator.Translate(lang::LanguageTable(m_table));
}

// The first call builds the entry list through TranslatableProperties, which also starts watching
// the components.
QStringList TQzLanguager::PropertiesList() {
    QStringList list;
    for (const TranslatableProperty& p : m_translator.PropertiesList())
        list << QString::fromStdString(p.Entry());
    return list;
}

// If there is no built-in table for the window's name, nothing is translated and the component
// list stays unbuilt until something asks for it.
TQzLanguager* TQzLanguager::ApplyReaderTable(QWidget* window) {
    auto* languager = new TQzLanguager(window);
    const std::string& table =
        lang::LanguageStore::Builtin().Table(window->objectName().toStdString(), lang::CurrentLanguage());
    if (!table.empty()) languager->SetLocalizationString(table);
    return languager;
}

// Each component is kept both as a raw pointer, to match it in destroyed, and as a QPointer, to
// tell live entries apart. The connection uses this as its context, so it ends if the translator
// is destroyed first.
void TQzLanguager::Watch(QObject* component, const std::string& name) {
    m_components.push_back({name, component, component});
    // While the signal runs the object is half destroyed: it is recognised by its address.
    connect(component, &QObject::destroyed, this, [this, name](QObject* gone) {
        // Besides the object being destroyed, every entry whose QPointer has already become null
        // is swept out as well.
        std::erase_if(m_components,
                      [gone](const Component& c) { return c.object == gone || c.alive.isNull(); });
        // The name's entries are dropped only when no other object with that name survives; while
        // one of two same-named widgets remains, the entries stay.
        if (Components(name).empty()) m_translator.ForgetComponent(name);
    });
}

// Entries whose QPointer is null are skipped, so an object destroyed before the sweep never
// reaches a setter.
std::vector<QObject*> TQzLanguager::Components(const std::string& name) const {
    std::vector<QObject*> found;
    for (const Component& c : m_components)
        if (c.name == name && c.alive) found.push_back(c.alive.data());
    return found;
}

std::vector<TranslatableProperty> TQzLanguager::TranslatableProperties() {
    std::vector<TranslatableProperty> list;
    if (!m_window) return list;
    // The list is rebuilt from scratch, so a second call does not record any component twice.
    m_components.clear();
    auto add = [&](QObject* o, bool isWindow) {
        const std::string name = Lower(o->objectName());
        Watch(o, name);
        for (const auto& [property, kind] : PropertiesOf(o, isWindow)) list.push_back({name, property, kind});
    };
    // The window itself answers to its own name, even without one ("" + "_caption").
    add(m_window, true);
    // findChildren searches recursively, so components inside layouts, group boxes and tab pages
    // are listed too.
    for (QObject* o : m_window->findChildren<QObject*>()) {
        const QString name = o->objectName();
        // Translators, nameless objects and Qt's own inner parts are not components.
        if (qobject_cast<TQzLanguager*>(o) || name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        add(o, false);
    }
    return list;
}

// Always returns true. An object whose type does not take the property is passed over, so a text
// never stops the translation.
bool TQzLanguager::SetText(const TranslatableProperty& p, const std::string& utf8) {
    const QString text = ToQt(utf8);
    for (QObject* o : Components(p.component)) {
        const bool isWindow = o == m_window.data();
        if (p.property == kHint) {
            if (auto* action = qobject_cast<QAction*>(o)) {
                action->setToolTip(text);
                action->setStatusTip(text);
            } else if (auto* widget = qobject_cast<QWidget*>(o)) {
                widget->setToolTip(text);
            }
        } else if (p.property == kCaption) {
            // The window's caption is its window title whatever its widget type. The static_cast
            // holds because both the window and a toolbar are widgets.
            if (isWindow || qobject_cast<QToolBar*>(o))
                static_cast<QWidget*>(o)->setWindowTitle(text);
            else if (auto* action = qobject_cast<QAction*>(o))
                action->setText(text);
            else if (auto* menu = qobject_cast<QMenu*>(o))
                menu->setTitle(text);
            else if (auto* button = qobject_cast<QAbstractButton*>(o))
                button->setText(text);
            else if (auto* label = qobject_cast<QLabel*>(o))
                label->setText(text);
            else if (auto* group = qobject_cast<QGroupBox*>(o))
                group->setTitle(text);
        } else if (p.property == kText) {
            // A combo box takes "text" only when it is editable; a non-editable combo box is left
            // unchanged.
            if (auto* edit = qobject_cast<QLineEdit*>(o))
                edit->setText(text);
            else if (auto* combo = qobject_cast<QComboBox*>(o); combo && combo->isEditable())
                combo->setEditText(text);
        }
    }
    return true;
}

// Only the first object with the name supplies the current lines, which Translator then overwrites
// item by item.
std::vector<std::string> TQzLanguager::Strings(const TranslatableProperty& p) {
    QStringList lines;
    const auto components = Components(p.component);
    if (components.empty()) return {};
    QObject* o = components.front();
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
        for (int i = 0; i < combo->count(); ++i) lines << combo->itemText(i);
    } else if (auto* list = qobject_cast<QListWidget*>(o)) {
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(o)) {
        // Hidden buttons are left out, so buttons hidden by an earlier, shorter list do not count
        // as lines.
        for (QRadioButton* b : RadioButtons(group))
            if (!b->isHidden()) lines << b->text();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(o)) {
        // An empty document gives no lines, rather than the single empty line that split would
        // return.
        if (!plain->document()->isEmpty()) lines = plain->toPlainText().split('\n');
    } else if (auto* rich = qobject_cast<QTextEdit*>(o)) {
        if (!rich->document()->isEmpty()) lines = rich->toPlainText().split('\n');
    } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
        for (int i = 0; i < tabs->count(); ++i) lines << tabs->tabText(i);
    }
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines) out.push_back(line.toStdString());
    return out;
}

// Returns true in every case. The widget's item count follows the list, except for tabs and for a
// group box without a layout.
bool TQzLanguager::SetStrings(const TranslatableProperty& p, const std::vector<std::string>& lines) {
    for (QObject* o : Components(p.component)) {
        if (auto* combo = qobject_cast<QComboBox*>(o)) {
            ReplaceLines(
                lines, [combo] { return combo->count(); },
                [combo](int i, const QString& t) { combo->setItemText(i, t); },
                [combo] { combo->removeItem(combo->count() - 1); },
                [combo](const QString& t) { combo->addItem(t); });
        } else if (auto* list = qobject_cast<QListWidget*>(o)) {
            // takeItem hands the item back to the caller, which is why it is deleted.
            ReplaceLines(
                lines, [list] { return list->count(); },
                [list](int i, const QString& t) { list->item(i)->setText(t); },
                [list] { delete list->takeItem(list->count() - 1); },
                [list](const QString& t) { list->addItem(t); });
        } else if (auto* group = qobject_cast<QGroupBox*>(o)) {
            // A radio group has one button per item: buttons past the list are hidden, items past
            // the buttons get new buttons in the group's layout.
            QList<QRadioButton*> buttons = RadioButtons(group);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (static_cast<qsizetype>(i) >= buttons.size()) {
                    // Without a layout a new button could not be placed, so items past the
                    // existing buttons are dropped.
                    if (!group->layout()) break;
                    auto* added = new QRadioButton(group);
                    group->layout()->addWidget(added);
                    buttons << added;
                }
                buttons[static_cast<qsizetype>(i)]->setText(ToQt(lines[i]));
                buttons[static_cast<qsizetype>(i)]->setHidden(false);
            }
            // Buttons beyond the list are hidden, not deleted, so a later, longer list shows them
            // again.
            for (qsizetype i = static_cast<qsizetype>(lines.size()); i < buttons.size(); ++i)
                buttons[i]->setHidden(true);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(o)) {
            // The lines are joined with LF; ToQt has already turned any CR LF inside an item into
            // LF.
            QStringList text;
            for (const auto& line : lines) text << ToQt(line);
            plain->setPlainText(text.join('\n'));
        } else if (auto* rich = qobject_cast<QTextEdit*>(o)) {
            QStringList text;
            for (const auto& line : lines) text << ToQt(line);
            rich->setPlainText(text.join('\n'));
        } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
            // Tabs carry pages: a table names the tabs there are and cannot add any.
            for (int i = 0; i < std::min(tabs->count(), static_cast<int>(lines.size())); ++i)
                tabs->setTabText(i, ToQt(lines[static_cast<std::size_t>(i)]));
        }
    }
    return true;
}

// Returns the column count of the first object with the name; any other type has no collection.
int TQzLanguager::CollectionCount(const TranslatableProperty& p) {
    const auto components = Components(p.component);
    if (components.empty()) return 0;
    if (auto* tree = qobject_cast<QTreeWidget*>(components.front())) return tree->columnCount();
    if (auto* table = qobject_cast<QTableWidget*>(components.front())) return table->columnCount();
    return 0;
}

// Every tree and table offers the same three column properties. The order of the enumeration names
// sets the ordinals that AlignmentOf maps; for example, "taCenter" is 2.
std::vector<ItemProperty> TQzLanguager::ItemProperties(const TranslatableProperty&) {
    return {{kCaption, ItemProperty::Type::Text, {}},
            {"width", ItemProperty::Type::Number, {}},
            {"alignment", ItemProperty::Type::Enumeration, {"taLeftJustify", "taRightJustify", "taCenter"}}};
}

bool TQzLanguager::SetItemText(const TranslatableProperty& p, int item, const std::string&,
                               const std::string& utf8) {
    for (QObject* o : Components(p.component)) {
        // The property name is not consulted, since caption is the only text property offered.
        // Columns past the widget's count are skipped.
        if (auto* tree = qobject_cast<QTreeWidget*>(o); tree && item < tree->columnCount()) {
            tree->headerItem()->setText(item, ToQt(utf8));
        } else if (auto* table = qobject_cast<QTableWidget*>(o); table && item < table->columnCount()) {
            // A table column may have no header item yet, so a new one is created and given to the
            // table.
            if (!table->horizontalHeaderItem(item))
                table->setHorizontalHeaderItem(item, new QTableWidgetItem);
            table->horizontalHeaderItem(item)->setText(ToQt(utf8));
        }
    }
    return true;
}

bool TQzLanguager::SetItemNumber(const TranslatableProperty& p, int item, const std::string&,
                                 std::int32_t value) {
    // Only "width" is a number among the column properties.
    const int width = std::max(0, value);
    // The width goes to every tree or table with the name; a value of -20 becomes a width of 0.
    for (QObject* o : Components(p.component)) {
        if (auto* tree = qobject_cast<QTreeWidget*>(o))
            tree->setColumnWidth(item, width);
        else if (auto* table = qobject_cast<QTableWidget*>(o))
            table->setColumnWidth(item, width);
    }
    return true;
}

bool TQzLanguager::SetItemEnumeration(const TranslatableProperty& p, int item, const std::string&,
                                      int ordinal) {
    const Qt::Alignment alignment = AlignmentOf(ordinal);
    for (QObject* o : Components(p.component)) {
        if (auto* tree = qobject_cast<QTreeWidget*>(o); tree && item < tree->columnCount()) {
            tree->headerItem()->setTextAlignment(item, alignment);
        } else if (auto* table = qobject_cast<QTableWidget*>(o); table && item < table->columnCount()) {
            if (!table->horizontalHeaderItem(item))
                table->setHorizontalHeaderItem(item, new QTableWidgetItem);
            table->horizontalHeaderItem(item)->setTextAlignment(alignment);
        }
    }
    return true;
}

} // namespace morvell
