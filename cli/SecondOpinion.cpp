/*
 * Builds the second reader that the refined reading consults, either at once or on a thread of its
 * own. makeSecondOpinion gives the OCR reader when built with KVINDO_WITH_OCR and null otherwise.
 * loadSecondOpinionAside starts that same construction through LoadingOpinion. The first call to
 * any of LoadingOpinion's methods waits for the load, and every later call goes straight to the
 * stored reader.
 */
#include "cli/SecondOpinion.h"

#ifdef KVINDO_WITH_OCR
#include "ocr/TesseractOpinion.h"
#endif

#include <future>
#include <mutex>

namespace kvindo::cli {

std::unique_ptr<FieldOpinion> makeSecondOpinion()
{
#ifdef KVINDO_WITH_OCR
    return std::make_unique<ocr::TesseractOpinion>();
#else
    return nullptr;
#endif
}

namespace {

// A reader being loaded on a thread of its own; every call waits for it.
class LoadingOpinion final : public FieldOpinion {
public:
    // std::launch::async starts the load on a new thread right away rather than deferring it to
    // the first get().
    LoadingOpinion() : m_loading(std::async(std::launch::async, makeSecondOpinion)) {}

    [[nodiscard]] bool available() const override
    {
        const FieldOpinion* loaded = reader();
        return loaded != nullptr && loaded->available();
    }

    [[nodiscard]] std::optional<FieldText> readDigits(const Image& field) const override
    {
        const FieldOpinion* loaded = reader();
        return loaded != nullptr ? loaded->readDigits(field) : std::nullopt;
    }

    [[nodiscard]] std::optional<SeriesText> readSeries(const Image& field) const override
    {
        const FieldOpinion* loaded = reader();
        return loaded != nullptr ? loaded->readSeries(field) : std::nullopt;
    }

private:
    // The reader once loaded; a load that failed leaves none.
    [[nodiscard]] const FieldOpinion* reader() const
    {
        // A future's get() may be called only once, so call_once takes the result a single time
        // even when several threads ask together. A load that threw leaves m_reader null, so
        // available() answers false and both reads give nothing.
        std::call_once(m_once, [this] {
            try {
                m_reader = m_loading.get();
            } catch (...) {
                m_reader.reset();
            }
        });
        return m_reader.get();
    }

    mutable std::future<std::unique_ptr<FieldOpinion>> m_loading;
    mutable std::once_flag m_once;
    mutable std::unique_ptr<FieldOpinion> m_reader;
};

} // namespace

std::unique_ptr<FieldOpinion> loadSecondOpinionAside()
{
#ifdef KVINDO_WITH_OCR
    return std::make_unique<LoadingOpinion>();
#else
    return nullptr;
#endif
}

} // namespace kvindo::cli
