#include "TestStudio.h"

#include "tools/notegen/FontCatalogue.h"

namespace kvindo::notegen::testing {

const NoteStudio& sharedStudio()
{
    static const NoteStudio studio(boldSerifFonts());
    return studio;
}

NoteSpec baseSpec()
{
    NoteSpec spec;
    spec.font = defaultDigitFont();
    spec.series = U"АБ";
    spec.serial = "1234567";
    spec.seed = 42;
    return spec;
}

} // namespace kvindo::notegen::testing
