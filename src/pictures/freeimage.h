// Pictowrap: the picture converter of the printed load plan. FreeImage turns
// a snapshot BMP into a rescaled picture (a JPEG for the printout) through
// the FreeImage library. It keeps no state; every call stands alone and
// releases every picture it loads or makes.
#pragma once

#include <cstdint>
#include <string>

namespace Pictowrap {

// Resampling filters (values of the FreeImage library's constants).
enum myFREE_IMAGE_FILTER {
    FILTER_BOX = 0,
    FILTER_BICUBIC = 1,
    FILTER_BILINEAR = 2,
    FILTER_BSPLINE = 3,
    FILTER_CATMULLROM = 4,
    FILTER_LANCZOS3 = 5,
};

// Picture formats (values of the FreeImage library's constants).
enum myFREE_IMAGE_FORMAT {
    FIF_UNKNOWN = -1,
    FIF_BMP = 0,
    FIF_ICO = 1,
    FIF_JPEG = 2,
    FIF_JNG = 3,
    FIF_KOALA = 4,
    FIF_LBM = 5,
    FIF_IFF = 5,
    FIF_MNG = 6,
    FIF_PBM = 7,
    FIF_PBMRAW = 8,
    FIF_PCD = 9,
    FIF_PCX = 10,
    FIF_PGM = 11,
    FIF_PGMRAW = 12,
    FIF_PNG = 13,
    FIF_PPM = 14,
    FIF_PPMRAW = 15,
    FIF_RAS = 16,
    FIF_TARGA = 17,
    FIF_TIFF = 18,
    FIF_WBMP = 19,
    FIF_PSD = 20,
    FIF_CUT = 21,
    FIF_XBM = 22,
    FIF_XPM = 23,
    FIF_DDS = 24,
    FIF_GIF = 25,
    FIF_HDR = 26,
    FIF_FAXG3 = 27,
    FIF_SGI = 28,
    FIF_EXR = 29,
    FIF_J2K = 30,
    FIF_JP2 = 31,
};

// Save options, handed to the library unchanged.
enum myFREE_IMAGE_SAVE_OPTIONS {
    FISO_SAVE_DEFAULT = 0,
    FISO_BMP_DEFAULT = 0,
    FISO_BMP_SAVE_RLE = 1,
    FISO_EXR_DEFAULT = 0,
    FISO_EXR_FLOAT = 1,
    FISO_EXR_NONE = 2,
    FISO_EXR_ZIP = 4,
    FISO_EXR_PIZ = 8,
    FISO_EXR_PXR24 = 16,
    FISO_EXR_B44 = 32,
    FISO_EXR_LC = 64,
    FISO_JPEG_DEFAULT = 0,
    FISO_JPEG_QUALITYSUPERB = 128,
    FISO_JPEG_QUALITYGOOD = 256,
    FISO_JPEG_QUALITYNORMAL = 512,
    FISO_JPEG_QUALITYAVERAGE = 1024,
    FISO_JPEG_QUALITYBAD = 2048,
    FISO_JPEG_PROGRESSIVE = 8192,
    FISO_JPEG_SUBSAMPLING_411 = 4096,
    FISO_JPEG_SUBSAMPLING_420 = 16384,
    FISO_JPEG_SUBSAMPLING_422 = 32768,
    FISO_JPEG_SUBSAMPLING_444 = 65536,
    FISO_PNG_Z_BEST_SPEED = 1,
    FISO_PNG_Z_DEFAULT_COMPRESSION = 6,
    FISO_PNG_Z_BEST_COMPRESSION = 9,
    FISO_PNG_Z_NO_COMPRESSION = 256,
    FISO_PNG_INTERLACED = 512,
    FISO_PNM_DEFAULT = 0,
    FISO_PNM_SAVE_RAW = 0,
    FISO_PNM_SAVE_ASCII = 1,
    FISO_TIFF_DEFAULT = 0,
    FISO_TIFF_CMYK = 1,
    FISO_TIFF_PACKBITS = 256,
    FISO_TIFF_DEFLATE = 512,
    FISO_TIFF_ADOBE_DEFLATE = 1024,
    FISO_TIFF_NONE = 2048,
    FISO_TIFF_CCITTFAX3 = 4096,
    FISO_TIFF_CCITTFAX4 = 8192,
    FISO_TIFF_LZW = 16384,
    FISO_TIFF_JPEG = 32768,
};

// What a conversion came to. The library shows nothing itself: on Failed the
// caller shows the standard error report with routine and description.
struct ConversionResult {
    enum class Status {
        Saved,       // the target file was written
        NotLoaded,   // the source could not be read as a BMP; nothing written
        SaveRefused, // the library refused to save; nothing written
        Failed,      // a format that is unknown or cannot be written
    };
    Status status = Status::NotLoaded;
    std::string routine;     // "FreeImage.ResizeImageBmpToJpg" on Failed
    std::string description; // the error's text on Failed

    bool saved() const { return status == Status::Saved; }
};

class FreeImage {
public:
    // Loads SourceFile as BMP, rescales it to W x H pixels with Filtro (a side
    // of 0 or less keeps the aspect ratio; both: no rescale), lowers the colour
    // depth until Formato can store it, and saves it as DestFile with the
    // options Definizione (DestFile gets the format's extension appended when
    // its own is not one of the format's). File names are passed as bytes.
    ConversionResult
    ResizeImageBmpToJpg(const std::string& SourceFile, const std::string& DestFile, std::int32_t W,
                        std::int32_t H, myFREE_IMAGE_FILTER Filtro = FILTER_LANCZOS3,
                        myFREE_IMAGE_FORMAT Formato = FIF_JPEG,
                        myFREE_IMAGE_SAVE_OPTIONS Definizione = FISO_JPEG_QUALITYGOOD);
};

} // namespace Pictowrap
