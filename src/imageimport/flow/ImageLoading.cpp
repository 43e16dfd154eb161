/*
 * Turns each kind of import input into a decoded bitmap or an import error, and is meant to be run
 * off the main thread. loadImage dispatches on the input's variant. A file is typed by its name
 * and read whole under the loader's size cap. Raw bytes are size-checked and sniffed for a PDF
 * header. A clipboard format is read through the clipboard reader and then treated as raw bytes.
 * An unsupported input becomes notAnImage. Each decode passes through decoded, and the stop token
 * reaches each decode.
 */
#include "imageimport/flow/ImageLoading.h"

#include "core/Overloaded.h"
#include "core/RegularFile.h"
#include "imageimport/flow/FileType.h"

namespace imageimport {
namespace {

using Format = platform::ImageLoader::Format;

// A null image counts as unreadable, as does every loader failure except unanswered, which is told
// apart because it says nothing about the image.
ImageLoadResult decoded(platform::ImageLoader::Result result) {
    if (auto* image = std::get_if<platform::LoadedImage>(&result); image && !image->isNull())
        return std::move(*image);
    // A decoder that never answered says nothing of the image.
    if (result == platform::ImageLoader::Result(platform::ImageLoader::Failure::unanswered))
        return ImageImportError::readingFailed();
    return ImageImportError::unreadable();
}

ImageLoadResult loadFile(const QUrl& url, const platform::ImageLoader& loader, const std::stop_token& stop) {
    // The type is judged from the name before any bytes are read, so a file that is not an image
    // fails with its name without being opened.
    const FileType type = fileType(url);
    if (type == FileType::other)
        return ImageImportError::notAnImage(url.fileName());
    if (type == FileType::unnamable)
        return ImageImportError::unreadable();
    // Read whole, but never a file so large that reading it could exhaust memory, nor
    // a FIFO or device named like an image that would block or never end.
    const auto bytes = url.isLocalFile()
                           ? core::readRegularFile(url.toLocalFile(), platform::ImageLoader::kMaxInputBytes)
                           : std::nullopt;
    // A file that could not be read, or one that is empty, is unreadable and never reaches the
    // decoder.
    if (!bytes || bytes->isEmpty())
        return ImageImportError::unreadable();
    return decoded(loader.decodeResult(*bytes, type == FileType::pdf ? Format::pdf : Format::image, stop));
}

ImageLoadResult loadData(const QByteArray& bytes, const platform::ImageLoader& loader, const std::stop_token& stop) {
    // Bytes of exactly kMaxInputBytes pass; one byte more is refused before decoding.
    if (bytes.isEmpty() || bytes.size() > platform::ImageLoader::kMaxInputBytes)
        return ImageImportError::unreadable();
    // Only the first bytes decide; what the clipboard claimed the data to be does not.
    return decoded(loader.decodeResult(bytes, bytes.startsWith("%PDF") ? Format::pdf : Format::image, stop));
}

ImageLoadResult loadClipboard(const QString& format, const platform::ImageLoader& loader,
                              const platform::ClipboardReader* clipboard, const std::stop_token& stop) {
    const std::optional<QByteArray> bytes =
        clipboard ? clipboard->read(format, platform::ImageLoader::kMaxInputBytes) : std::nullopt;
    // With no clipboard reader, or when the read gives nothing back, the paste is unreadable.
    if (!bytes)
        return ImageImportError::unreadable();
    return loadData(*bytes, loader, stop);
}

}  // namespace

ImageLoadResult loadImage(const ImageImportInput& input, const platform::ImageLoader& loader,
                          const platform::ClipboardReader* clipboard, std::stop_token stop) {
    return std::visit(
        core::Overloaded{
            [&](const ImageImportInput::File& file) { return loadFile(file.url, loader, stop); },
            [&](const ImageImportInput::Data& data) { return loadData(data.bytes, loader, stop); },
            [&](const ImageImportInput::Clipboard& pasted) {
                return loadClipboard(pasted.format, loader, clipboard, stop);
            },
            [](const ImageImportInput::Unsupported& other) -> ImageLoadResult {
                // No loader is needed here: the input was already judged unsupported, so its name
                // goes straight into the error.
                return ImageImportError::notAnImage(other.name);
            },
        },
        input.value());
}

}  // namespace imageimport
