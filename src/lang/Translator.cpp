/*
 * Applies a LanguageTable to the properties a PropertySink lists, one entry at a time. The entry
 * list is asked of the sink once and cached. ForgetComponent trims it as components disappear.
 * Translate walks a copy of the list and uses each entry's kind to choose how to read the table
 * and which sink setters to call. The first setter that refuses a value stops the walk.
 */
#include "lang/Translator.h"

#include <algorithm>

namespace morvell::lang {

namespace {

// Two names match when AsciiLower gives the same result for both; this finds a table value among
// an enumeration's names.
bool SameName(const std::string& a, const std::string& b) { return AsciiLower(a) == AsciiLower(b); }

} // namespace

const std::vector<TranslatableProperty>& Translator::PropertiesList() {
    // The cache counts as filled by m_built, not by a non-empty list, so a sink that lists nothing
    // is still asked only once.
    if (!m_built) {
        m_properties = m_sink.TranslatableProperties();
        m_built = true;
    }
    return m_properties;
}

void Translator::ForgetComponent(const std::string& componentLowerCase) {
    // The comparison is exact: the entries hold lower-case names, so the caller must pass the name
    // in lower case too.
    std::erase_if(m_properties,
                  [&](const TranslatableProperty& p) { return p.component == componentLowerCase; });
}

bool Translator::Translate(const LanguageTable& table) {
    // Fills m_properties if nothing has asked for the list yet.
    PropertiesList();
    // A copy: a setter may destroy a component and with it entries of the list.
    const std::vector<TranslatableProperty> entries = m_properties;
    for (const TranslatableProperty& p : entries) {
        if (!Apply(table, p)) return false;
    }
    return true;
}

bool Translator::Apply(const LanguageTable& table, const TranslatableProperty& p) {
    switch (p.kind) {
    case PropertyKind::Text: {
        const auto text = table.Text(p.component, p.property);
        // A property with no text in the table is not a failure: it keeps its current text and the
        // walk goes on.
        return !text || m_sink.SetText(p, *text);
    }
    case PropertyKind::Strings: {
        const std::string section = LanguageTable::ListSection(p.component, p.property);
        const auto count = table.Value(section, "count");
        if (!count) return true;
        // A count of 9999 becomes 4096 and a negative one becomes 0, so the resize below never
        // grows past kMaxListCount.
        const std::int32_t n = std::clamp(TableNumber(*count), std::int32_t{0}, kMaxListCount);
        std::vector<std::string> lines = m_sink.Strings(p);
        lines.resize(static_cast<std::size_t>(n));
        // An item the table lacks keeps the line it had.
        for (std::int32_t i = 0; i < n; ++i) {
            if (auto item = table.Value(section, "item" + std::to_string(i)))
                lines[static_cast<std::size_t>(i)] = *item;
        }
        return m_sink.SetStrings(p, lines);
    }
    case PropertyKind::Collection: {
        const std::string section = LanguageTable::ListSection(p.component, p.property);
        // Here the count comes from the widget, not the table. Each item property reads the key
        // "item" + i + "_" + name, for example "item0_caption".
        const int count = std::min(m_sink.CollectionCount(p), static_cast<int>(kMaxListCount));
        const std::vector<ItemProperty> itemProperties = m_sink.ItemProperties(p);
        for (int i = 0; i < count; ++i) {
            for (const ItemProperty& ip : itemProperties) {
                const auto value = table.Value(section, "item" + std::to_string(i) + "_" + ip.name);
                if (!value) continue;
                bool ok = false;
                switch (ip.type) {
                case ItemProperty::Type::Text:
                    ok = m_sink.SetItemText(p, i, ip.name, *value);
                    break;
                case ItemProperty::Type::Number:
                    ok = m_sink.SetItemNumber(p, i, ip.name, TableNumber(*value));
                    break;
                // The ordinal passed on is the matched name's position in enumNames.
                case ItemProperty::Type::Enumeration: {
                    const auto it =
                        std::find_if(ip.enumNames.begin(), ip.enumNames.end(),
                                     [&](const std::string& name) { return SameName(name, *value); });
                    // A name the property does not know cannot be applied.
                    ok =
                        it != ip.enumNames.end() &&
                        m_sink.SetItemEnumeration(p, i, ip.name, static_cast<int>(it - ip.enumNames.begin()));
                    break;
                }
                }
                if (!ok) return false;
            }
        }
        return true;
    }
    }
    return true;
}

} // namespace morvell::lang
