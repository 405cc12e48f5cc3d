#include "ocr/TesseractOpinion.h"

#include "ocr/FieldRaster.h"

#include "engine/SeriesLetters.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <string_view>
#include <utility>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace kvindo::ocr {

namespace {

// The resolution Tesseract is told, so it does not estimate one (and say
// so). Number fields are scanned at about this resolution; in single-line
// mode the value hardly matters.
constexpr int SourceDpi = 300;
// Idle recognisers kept for later calls; more are loaded when that many
// calls run at once, and released again when they come back.
constexpr std::size_t MaxIdleRecognisers = 8;

// Tesseract's loading and unloading touch caches shared by all its
// instances; they are done one at a time.
std::mutex& loadMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Keeps Tesseract's OpenMP parallel regions on the calling thread while it
// lives, and restores that thread's setting afterwards. The recogniser
// splits every step of its network over four threads; the callers already
// read several fields at once on threads of their own, and the hand-offs
// made a call several times slower than running it on one thread.
class SerialOpenMp {
public:
#ifdef _OPENMP
    SerialOpenMp()
        : m_previous(omp_get_max_active_levels())
    {
        omp_set_max_active_levels(0);
    }
    ~SerialOpenMp() { omp_set_max_active_levels(m_previous); }

private:
    int m_previous;
#endif
};

} // namespace

struct TesseractOpinion::Recogniser {
    tesseract::TessBaseAPI api;
};

void TesseractOpinion::RecogniserDeleter::operator()(Recogniser* recogniser) const noexcept
{
    const std::lock_guard lock(loadMutex());
    recogniser->api.End();
    delete recogniser;
}

namespace {

// The series capitals, the letters' recogniser's whole alphabet.
std::string seriesWhitelist()
{
    std::string letters;
    for (const std::string_view letter : SeriesLetters)
        letters += letter;
    return letters;
}

} // namespace

TesseractOpinion::TesseractOpinion(std::filesystem::path tessdata, std::string language, std::string seriesLanguage)
    : m_tessdata(std::move(tessdata))
    , m_digits(std::move(language), "0123456789")
    , m_letters(std::move(seriesLanguage), seriesWhitelist())
{
    open(m_digits);
    open(m_letters);
}

TesseractOpinion::~TesseractOpinion() = default;

bool TesseractOpinion::available() const
{
    return m_digits.available;
}

void TesseractOpinion::open(Pool& pool) const
{
    RecogniserPtr first = load(pool);
    pool.available = first != nullptr;
    if (first)
        pool.idle.push_back(std::move(first));
}

TesseractOpinion::RecogniserPtr TesseractOpinion::load(const Pool& pool) const
{
    // Made before the lock is taken, so that on a failed load the lock is
    // released before the deleter takes it again.
    RecogniserPtr recogniser(new Recogniser);
    const std::lock_guard lock(loadMutex());
    // A global setting, made once per process (other threads' recognisers
    // read it while they work): all of Tesseract's diagnostics go to this
    // file from now on, including the complaint about missing data in Init.
    static std::once_flag quiet;
    std::call_once(quiet, [&] { recogniser->api.SetVariable("debug_file", "/dev/null"); });
    // A serial number is no word: the word lists are of no use, and not
    // loading them makes a recogniser quicker to load and smaller.
    const std::vector<std::string> names{"load_system_dawg", "load_freq_dawg", "load_punc_dawg",
                                         "load_number_dawg", "load_unambig_dawg", "load_bigram_dawg"};
    const std::vector<std::string> values(names.size(), "0");
    const std::string folder = m_tessdata.string();
    if (recogniser->api.Init(folder.empty() ? nullptr : folder.c_str(), pool.language.c_str(),
                             tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false)
        != 0)
        return nullptr;
    recogniser->api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    recogniser->api.SetVariable("tessedit_char_whitelist", pool.whitelist.c_str());
    return recogniser;
}

TesseractOpinion::RecogniserPtr TesseractOpinion::take(Pool& pool) const
{
    {
        const std::lock_guard lock(pool.mutex);
        if (!pool.idle.empty()) {
            RecogniserPtr recogniser = std::move(pool.idle.back());
            pool.idle.pop_back();
            return recogniser;
        }
    }
    return load(pool);
}

void TesseractOpinion::giveBack(Pool& pool, RecogniserPtr recogniser) const
{
    {
        const std::lock_guard lock(pool.mutex);
        if (pool.idle.size() < MaxIdleRecognisers) {
            pool.idle.push_back(std::move(recogniser));
            return;
        }
    }
    recogniser.reset();
}

std::vector<TesseractOpinion::Symbol> TesseractOpinion::recognise(Pool& pool, const Image& field) const
{
    if (!pool.available)
        return {};
    const std::optional<FieldRaster> page = prepareFieldRaster(field);
    if (!page)
        return {};

    // A recogniser that throws halfway is dropped rather than given back.
    RecogniserPtr recogniser = take(pool);
    if (!recogniser)
        return {};
    tesseract::TessBaseAPI& api = recogniser->api;
    const SerialOpenMp serial;
    api.SetImage(page->pixels.data(), page->width, page->height, 1, page->width);
    api.SetSourceResolution(SourceDpi);
    std::vector<Symbol> symbols;
    if (api.Recognize(nullptr) == 0) {
        const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (it) {
            do {
                if (it->Empty(tesseract::RIL_SYMBOL))
                    continue;
                const std::unique_ptr<char[]> symbol(it->GetUTF8Text(tesseract::RIL_SYMBOL));
                if (symbol)
                    symbols.push_back({symbol.get(), std::clamp(it->Confidence(tesseract::RIL_SYMBOL) / 100.0, 0.0, 1.0)});
            } while (it->Next(tesseract::RIL_SYMBOL));
        }
    }
    api.Clear();
    giveBack(pool, std::move(recogniser));
    return symbols;
}

std::optional<FieldText> TesseractOpinion::readDigits(const Image& field) const
{
    FieldText text;
    for (const Symbol& symbol : recognise(m_digits, field))
        for (const char c : symbol.text)
            if (c >= '0' && c <= '9') {
                text.digits.push_back(c);
                text.confidences.push_back(symbol.confidence);
            }
    if (text.digits.empty())
        return std::nullopt;
    return text;
}

std::optional<SeriesText> TesseractOpinion::readSeries(const Image& field) const
{
    SeriesText text;
    for (const Symbol& symbol : recognise(m_letters, field))
        for (const std::string_view character : utf8Characters(symbol.text))
            if (const int letter = seriesLetterIndex(character); letter >= 0) {
                text.letters.push_back(letter);
                text.confidences.push_back(symbol.confidence);
            }
    if (text.letters.empty())
        return std::nullopt;
    return text;
}

} // namespace kvindo::ocr
