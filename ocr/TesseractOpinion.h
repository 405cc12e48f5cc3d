#pragma once

#include "engine/FieldOpinion.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kvindo::ocr {

// Reads a number field's digits with Tesseract's LSTM recogniser: one line of
// text, digits only. This is the second opinion the refined reading consults
// where the engine's own matcher is unsure.
//
// Tesseract's recogniser objects are not safe to share between threads and
// take a noticeable time to load, so the reader keeps a small pool of them:
// a call takes an idle one (or loads a new one when all are busy) and gives
// it back when done. Calls may come from any number of threads at once.
//
// Tesseract's diagnostic output is process-wide; the first reader made sends
// it to /dev/null, so a failed load or an odd field does not clutter stderr.
class TesseractOpinion final : public FieldOpinion {
public:
    // tessdata: the folder holding <language>.traineddata; empty means
    // Tesseract's own default (TESSDATA_PREFIX or its build-time folder).
    // Loads one recogniser straight away; available() tells whether that
    // worked.
    explicit TesseractOpinion(std::filesystem::path tessdata = {}, std::string language = "eng");
    ~TesseractOpinion() override;

    TesseractOpinion(const TesseractOpinion&) = delete;
    TesseractOpinion& operator=(const TesseractOpinion&) = delete;

    [[nodiscard]] bool available() const override;

    // The digits Tesseract reads in the field, left to right, with its
    // confidence in each (0 to 1). Any image format is accepted; colour is
    // reduced to gray. Small fields are scaled up and large ones down so the
    // digits come out at a height Tesseract reads well, and a white margin
    // is added around them. Empty when the reader is unavailable, the field
    // is empty or holds no ink, or Tesseract reads no digit in it; a result
    // that is present always holds at least one digit.
    [[nodiscard]] std::optional<FieldText> readDigits(const Image& field) const override;

private:
    struct Recogniser;
    struct RecogniserDeleter {
        void operator()(Recogniser* recogniser) const noexcept;
    };
    using RecogniserPtr = std::unique_ptr<Recogniser, RecogniserDeleter>;

    // A loaded recogniser, or null when Tesseract cannot be loaded.
    [[nodiscard]] RecogniserPtr load() const;
    // An idle recogniser from the pool, or a newly loaded one.
    [[nodiscard]] RecogniserPtr take() const;
    void giveBack(RecogniserPtr recogniser) const;

    std::filesystem::path m_tessdata;
    std::string m_language;
    bool m_available = false;
    mutable std::mutex m_poolMutex;
    mutable std::vector<RecogniserPtr> m_idle;
};

} // namespace kvindo::ocr
