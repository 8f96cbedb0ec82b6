#pragma once
// Base of the converters that turn the paragraph stream into other formats. A converter reads a
// stream written by a text box (or a page's stored text) and resolves the object tags in it:
// embedded objects through the instance lookup of the copied text, local links through the page
// copy the text belongs to, everything else through the document.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvell {

class TOVKoggetto;
class TOVKset;
class TOVKtesto;

class TOVKconv {
public:
    // Progress of a page export: the converter, the position reached, what is being done and
    // the total.
    using ProgressEvent = std::function<void(TOVKconv& sender, int position, int kind, int total)>;
    // The embedded object an object tag names by its 24-bit identifier; nullptr when unknown.
    using InstanceLookup = std::function<TOVKoggetto*(std::int32_t identifier)>;

    // What OnExpProgress reports as its kind.
    enum ProgressKind : int { kProgressStart = 0, kProgressPage = 1, kProgressEnd = 2 };

    TOVKconv();
    virtual ~TOVKconv();
    TOVKconv(const TOVKconv&) = delete;
    TOVKconv& operator=(const TOVKconv&) = delete;

    TOVKset* LinkedOVKset() const { return m_document; }
    void SetLinkedOVKset(TOVKset* document) { m_document = document; }
    const std::string& ExportFileName() const { return m_exportFileName; }
    void SetExportFileName(std::string name) { m_exportFileName = std::move(name); }
    const std::string& ExportPath() const { return m_exportPath; }
    // Ends the path with "/" and creates the folder (only this user may enter a new one);
    // false when it cannot be made or is not this user's own folder.
    bool SetExportPath(std::string path);
    int Language() const { return m_language; }
    void SetLanguage(int language) { m_language = language; }
    ProgressEvent OnExpProgress;

    // The page copy whose local link list the text's 0x6F references index.
    TOVKtesto* Page() const { return m_page; }
    void SetPage(TOVKtesto* page) { m_page = page; }
    void SetInstanceLookup(InstanceLookup lookup) { m_instances = std::move(lookup); }
    // A fragment is a piece of a text (a copied selection), not a whole document of its own.
    bool Fragment() const { return m_fragment; }
    void SetFragment(bool fragment) { m_fragment = fragment; }
    bool HelpFileMode() const { return m_helpFileMode; }
    void SetHelpFileMode(bool on) { m_helpFileMode = on; }
    // Pixels per inch of the screen the ebook's pixel measures are meant for.
    int PixelsPerInch() const { return m_pixelsPerInch; }
    void SetPixelsPerInch(int ppi) { m_pixelsPerInch = ppi > 0 ? ppi : 96; }

    // Converts `source` (a paragraph stream) and appends the result to `destination`; false
    // when nothing was written.
    virtual bool ConvertStream(std::string_view source, std::string& destination) = 0;
    // Converts the stored text of each page and writes the results, one after another and
    // without the converter's terminating 0 byte, into ExportFileName (its folder made when
    // missing). False when a page does not exist or the file cannot be written.
    virtual bool ExportPages(const std::vector<std::int32_t>& pages);
    virtual bool ExportPage(std::int32_t page);
    // Converters only write; importing is not offered.
    virtual bool ImportPage() { return false; }
    virtual bool ImportStream(std::string_view source, std::string& destination) {
        (void)source;
        (void)destination;
        return false;
    }

    // Pixels of the screen in twips (twentieths of a point), rounded.
    int Twips(std::int64_t pixels) const;

protected:
    // The object a "<$" tag names: 0xFF identifiers through the instance lookup, 0x6F
    // references through the page copy, the rest through the document.
    TOVKoggetto* Resolve(std::uint32_t reference) const;
    // The page's stored text converted, without the terminating 0 byte.
    bool ConvertPage(std::int32_t page, std::string& out);

private:
    TOVKset* m_document = nullptr;
    TOVKtesto* m_page = nullptr;
    InstanceLookup m_instances;
    std::string m_exportPath;
    std::string m_exportFileName;
    int m_language = 0;
    bool m_fragment = true;
    bool m_helpFileMode = false;
    int m_pixelsPerInch = 96;
};

} // namespace morvell
