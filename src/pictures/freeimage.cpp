// Pictowrap::FreeImage: BMP in, rescaled picture out.
#include "pictures/freeimage.h"

#include "pictures/mfreeimage.h"

#include <FreeImage.h>

namespace Pictowrap {

ConversionResult FreeImage::ResizeImageBmpToJpg(const std::string& SourceFile,
                                                const std::string& DestFile, std::int32_t W,
                                                std::int32_t H, myFREE_IMAGE_FILTER Filtro,
                                                myFREE_IMAGE_FORMAT Formato,
                                                myFREE_IMAGE_SAVE_OPTIONS Definizione) {
    ConversionResult result;
    FIBITMAP* picture = FreeImage_Load(::FIF_BMP, SourceFile.c_str(), 0);
    if (!picture)
        return result; // NotLoaded: nothing is written and nothing is shown
    // The loaded picture is released as soon as a rescaled copy replaces it,
    // and the picture still held is released on every way out.
    FIBITMAP* rescaled = MFreeImage::ResizeToPixels(picture, W, H, Filtro);
    if (rescaled != picture) {
        FreeImage_Unload(picture);
        picture = rescaled;
    }
    try {
        const bool saved = MFreeImage::SaveWithChecks(picture, DestFile, Formato, Definizione);
        result.status =
            saved ? ConversionResult::Status::Saved : ConversionResult::Status::SaveRefused;
    } catch (const MFreeImage::SaveError& error) {
        result.status = ConversionResult::Status::Failed;
        result.routine = "FreeImage.ResizeImageBmpToJpg";
        result.description = std::string("Invalid procedure call or argument\n\n") + error.what();
    }
    FreeImage_Unload(picture);
    return result;
}

} // namespace Pictowrap
