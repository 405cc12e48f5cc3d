/*
 * Makes the reader lazily: opinion() runs the maker only once under std::call_once, so every
 * caller gets the same pointer. That pointer stays null when the maker is empty or returns null.
 */
#include "app/SecondReader.h"

#ifdef KVINDO_WITH_OCR
#include "ocr/TesseractOpinion.h"
#endif

namespace kvindo::app {
namespace {

std::unique_ptr<FieldOpinion> makeDefaultReader()
{
#ifdef KVINDO_WITH_OCR
    return std::make_unique<ocr::TesseractOpinion>();
#else
    // Builds without the OCR library have no default reader.
    return nullptr;
#endif
}

} // namespace

SecondReader::SecondReader()
    : SecondReader(makeDefaultReader)
{
}

SecondReader::SecondReader(Maker make)
    : m_make(std::move(make))
{
}

SecondReader::~SecondReader() = default;

const FieldOpinion* SecondReader::opinion() const
{
    std::call_once(m_made, [this] {
        if (m_make)
            m_opinion = m_make();
    });
    return m_opinion.get();
}

} // namespace kvindo::app
