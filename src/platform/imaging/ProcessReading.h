#pragma once

#include "platform/images/ImageLoader.h"
#include "platform/textrecognition/TextRecognizer.h"

namespace platform::imaging {

class ImagingProcess;

// The loader and the recognizer of the application: both ask the image reader
// (ImagingProcess), which must outlive them. A reader that cannot be started, that
// crashes or that stops answering gives a failed decoding or recognition that says
// it was not answered.

// Decodes in the reader; a stop requested meanwhile ends the reader.
class ProcessImageLoader final : public ImageLoader {
public:
    explicit ProcessImageLoader(ImagingProcess& process) : m_process(process) {}
    std::optional<LoadedImage> decode(const QByteArray& bytes, Format format, std::stop_token stop = {}) const override;
    Result decodeResult(const QByteArray& bytes, Format format, std::stop_token stop = {}) const override;

private:
    ImagingProcess& m_process;
};

// Recognizes in the reader. prepare() starts the reader, which makes its engines
// ready as it starts, and returns at once; release() ends it. A stop requested
// meanwhile ends the reader, and the recognition with nothing read.
class ProcessTextRecognizer final : public TextRecognizer {
public:
    explicit ProcessTextRecognizer(ImagingProcess& process) : m_process(process) {}
    RecognitionResult recognize(const LoadedImage& image, std::stop_token stop = {}) const override;
    void prepare() const override;
    void release() const override;

private:
    ImagingProcess& m_process;
};

}  // namespace platform::imaging
