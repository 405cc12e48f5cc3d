#pragma once

#include "engine/FieldOpinion.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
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
    // The series letters are read with a second recogniser of
    // seriesLanguage, restricted to the capitals of SeriesLetters; where its
    // data is missing readSeries reads nothing and the digits are read all
    // the same.
    explicit TesseractOpinion(std::filesystem::path tessdata = {}, std::string language = "eng",
                              std::string seriesLanguage = "rus");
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

    // The series letters Tesseract reads in a field that holds only them,
    // prepared as readDigits prepares the digits; characters other than the
    // series capitals are left out. Empty when the letters' recogniser is
    // unavailable or reads no such letter.
    [[nodiscard]] std::optional<SeriesText> readSeries(const Image& field) const override;

    // Whether the letters' recogniser loaded (its language's data is
    // installed).
    [[nodiscard]] bool readsSeries() const noexcept { return m_letters.available; }

private:
    struct Recogniser;
    struct RecogniserDeleter {
        void operator()(Recogniser* recogniser) const noexcept;
    };
    using RecogniserPtr = std::unique_ptr<Recogniser, RecogniserDeleter>;

    // Recognisers of one language and set of characters, kept for reuse.
    struct Pool {
        Pool(std::string language, std::string whitelist)
            : language(std::move(language))
            , whitelist(std::move(whitelist))
        {
        }
        const std::string language;
        const std::string whitelist;
        bool available = false;
        std::mutex mutex;
        std::vector<RecogniserPtr> idle;
    };

    // A symbol Tesseract read: its text (UTF-8) and confidence (0 to 1).
    struct Symbol {
        std::string text;
        double confidence = 0;
    };

    // A loaded recogniser of the pool's kind, or null when Tesseract cannot
    // be loaded.
    [[nodiscard]] RecogniserPtr load(const Pool& pool) const;
    // An idle recogniser from the pool, or a newly loaded one.
    [[nodiscard]] RecogniserPtr take(Pool& pool) const;
    void giveBack(Pool& pool, RecogniserPtr recogniser) const;
    // Loads the pool's first recogniser; sets available.
    void open(Pool& pool) const;
    // The symbols a recogniser of the pool reads in the field, left to
    // right; empty when the field holds no ink or it reads nothing.
    [[nodiscard]] std::vector<Symbol> recognise(Pool& pool, const Image& field) const;

    std::filesystem::path m_tessdata;
    mutable Pool m_digits;
    mutable Pool m_letters;
};

} // namespace kvindo::ocr
