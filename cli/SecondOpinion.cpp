#include "cli/SecondOpinion.h"

#ifdef KVINDO_WITH_OCR
#include "ocr/TesseractOpinion.h"
#endif

namespace kvindo::cli {

std::unique_ptr<FieldOpinion> makeSecondOpinion()
{
#ifdef KVINDO_WITH_OCR
    return std::make_unique<ocr::TesseractOpinion>();
#else
    return nullptr;
#endif
}

} // namespace kvindo::cli
