/*
 * Reads a picture from a file or from bytes in memory, decodes it once into shared immutable
 * frames, and tells painters whether it can be treated as opaque. SetImageNameL and LoadFromBytes
 * both clear the picture first. They then decode through Load or straight through Adopt, which
 * accepts only a non-empty result, so a failure leaves the picture fully cleared, name included.
 */
#include "objects/TOVKpicture.h"

#include "objects/picture/PictureLimits.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace morvell {

bool ReadPictureFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::error_code ec;
    // A filesystem error while checking the path counts as "not a regular file", so the function
    // answers false instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > static_cast<std::uintmax_t>(kMaxPictureFileBytes)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // The file may have shrunk since we asked its size; keep what was really read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

void TOVKpicture::SetImageNameL(const std::string& name) { SetImageNameL(name, {}); }

void TOVKpicture::SetImageNameL(const std::string& name, const PathResolver& resolve) {
    // Only an equal name returns early. A failed load leaves the name empty, so asking for the
    // same file again retries it.
    if (name == m_imageName) return;
    Clear();
    m_imageName = name;
    if (name.empty()) return;
    if (!Load(name, resolve)) Clear();
}

bool TOVKpicture::Load(const std::string& name, const PathResolver& resolve) {
    // The format comes from the stored name, not from the resolved path, so a resolver may map to
    // a local file with any extension.
    const std::string path = resolve ? resolve(name) : name;
    std::string bytes;
    if (!ReadPictureFile(path, bytes)) return false;
    const PictureFormat format = PictureFormatOf(name, bytes);
    return Adopt(DecodePicture(bytes, format), format);
}

bool TOVKpicture::LoadFromBytes(std::string_view bytes, const std::string& name) {
    Clear();
    const PictureFormat format = PictureFormatOf(name, bytes);
    // The name is set only after a successful decode; on failure it stays as Clear left it, empty.
    if (!Adopt(DecodePicture(bytes, format), format)) return false;
    m_imageName = name;
    return true;
}

bool TOVKpicture::Adopt(DecodedPicture decoded, PictureFormat format) {
    if (decoded.Empty()) return false;
    m_format = format;
    m_decoded = std::make_shared<const DecodedPicture>(std::move(decoded));
    return true;
}

void TOVKpicture::Clear() {
    m_imageName.clear();
    m_format = PictureFormat::None;
    m_decoded.reset();
}

bool IsPictureOpaque(const TOVKpicture* picture) {
    if (picture == nullptr || picture->IsEmpty()) return true;
    switch (picture->Format()) {
    case PictureFormat::Metafile: return false;
    // Only the first frame decides a GIF's opacity; later frames are not looked at.
    case PictureFormat::Gif: return !picture->Frame(0)->transparent;
    // A PNG or TIFF paints see-through where its alpha says so.
    case PictureFormat::Png:
    case PictureFormat::Tiff: return picture->Frame(0)->bitmap.IsFullyOpaque();
    default: return true;
    }
}

} // namespace morvell
