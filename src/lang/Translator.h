#pragma once
// Applies a language table to a window's properties by name. The window side is a
// PropertySink: it lists the translatable properties of the window and its components and sets
// them; the Qt implementation works on widgets by object name (lang/qt/TQzLanguager.h). The
// translator owns the rules: which key each property reads, lists with "count" and "item" + i,
// collection items, and that a property without a text in the table keeps the text it has.

#include "lang/LanguageTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace morvell::lang {

enum class PropertyKind {
    Text,       // caption, text, hint, title, filter
    Strings,    // items, lines, strings, tabs
    Collection, // columns: items with properties of their own
};

// One entry of a window's property list: component name and property name in lower case.
struct TranslatableProperty {
    std::string component;
    std::string property;
    PropertyKind kind = PropertyKind::Text;
    // "component.property", the form the property list shows.
    std::string Entry() const { return component + "." + property; }
    bool operator==(const TranslatableProperty&) const = default;
};

// A published property of the items of a collection.
struct ItemProperty {
    enum class Type { Text, Number, Enumeration };
    std::string name; // lower case, e.g. "caption", "width", "alignment"
    Type type = Type::Text;
    std::vector<std::string> enumNames; // Enumeration: the names, in ordinal order
};

// What a window offers the translator. A setter returns false when the property cannot take
// the value; that ends the translation of the remaining entries.
class PropertySink {
public:
    virtual ~PropertySink() = default;
    // The window first, then each named component in creation order, translators left out.
    virtual std::vector<TranslatableProperty> TranslatableProperties() = 0;
    virtual bool SetText(const TranslatableProperty& p, const std::string& utf8) = 0;
    virtual std::vector<std::string> Strings(const TranslatableProperty& p) = 0;
    virtual bool SetStrings(const TranslatableProperty& p, const std::vector<std::string>& lines) = 0;
    // Collections: how many items there are now and which properties each item has.
    virtual int CollectionCount(const TranslatableProperty&) { return 0; }
    virtual std::vector<ItemProperty> ItemProperties(const TranslatableProperty&) { return {}; }
    virtual bool SetItemText(const TranslatableProperty&, int, const std::string&, const std::string&) {
        return false;
    }
    virtual bool SetItemNumber(const TranslatableProperty&, int, const std::string&, std::int32_t) {
        return false;
    }
    virtual bool SetItemEnumeration(const TranslatableProperty&, int, const std::string&, int) {
        return false;
    }
};

class Translator {
public:
    // A list longer than this in a table is cut: no window has thousands of lines to translate,
    // and a damaged count must not allocate without bound.
    static constexpr std::int32_t kMaxListCount = 4096;

    explicit Translator(PropertySink& sink) : m_sink(sink) {}

    // The window's translatable properties, asked of the sink once, on the first request.
    const std::vector<TranslatableProperty>& PropertiesList();
    // Drops the entries of a component that went away.
    void ForgetComponent(const std::string& componentLowerCase);

    // Sets every property the table has a text for, in list order. False when an entry could
    // not be applied; the entries after it were left alone.
    bool Translate(const LanguageTable& table);

private:
    bool Apply(const LanguageTable& table, const TranslatableProperty& p);

    PropertySink& m_sink;
    std::vector<TranslatableProperty> m_properties;
    bool m_built = false;
};

} // namespace morvell::lang
