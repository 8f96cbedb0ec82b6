/*
 * Builds the RTF and plain-text converters for a copied selection and registers them with
 * TOVKTextAttributes. Each call makes a fresh converter and points it at the selection's document,
 * page copy and instance lookup in fragment mode. It then converts the stream and strips the 0
 * byte the converter appends.
 */
#include "export/Exporters.h"

#include "export/TOVKtoTxt.h"
#include "export/TOVKtortf.h"

namespace morvell {

namespace {

// Shared setup for both formats. Fragment mode keeps the RTF converter from writing its info
// group.
void Prepare(TOVKconv& converter, const SelectionContext& context) {
    converter.SetLinkedOVKset(context.document);
    converter.SetPage(context.text);
    converter.SetInstanceLookup(context.findObject);
    converter.SetFragment(true);
}

// Only one trailing 0 is removed, and an empty result is left as it is.
void DropTerminator(std::string& out) {
    if (!out.empty() && out.back() == '\0') out.pop_back();
}

} // namespace

std::string SelectionToRtf(std::string_view stream, const SelectionContext& context, int pixelsPerInch) {
    // A new converter for every copy: its colour table starts afresh.
    TOVKtortf converter;
    Prepare(converter, context);
    converter.SetPixelsPerInch(pixelsPerInch);
    std::string out;
    converter.ConvertStream(stream, out);
    DropTerminator(out);
    return out;
}

std::string SelectionToText(std::string_view stream, const SelectionContext& context) {
    TOVKtoTxt converter;
    Prepare(converter, context);
    std::string out;
    converter.ConvertStream(stream, out);
    DropTerminator(out);
    return out;
}

void InstallExporters(std::function<int()> pixelsPerInch) {
    TOVKTextAttributes::SetRtfConverter(
        [pixelsPerInch = std::move(pixelsPerInch)](std::string_view stream, const SelectionContext& context) {
            // The resolution is asked for at each copy, not captured when installing, so a later
            // change of screen is honoured. With no callback 96 is used.
            return SelectionToRtf(stream, context, pixelsPerInch ? pixelsPerInch() : 96);
        });
    TOVKTextAttributes::SetPlainTextConverter(SelectionToText);
}

} // namespace morvell
