// The FreeImage library calls behind Pictowrap::FreeImage and their rules.
#include "pictures/mfreeimage.h"

#include <FreeImage.h>

#include <cmath>
#include <filesystem>

namespace MFreeImage {
namespace {
// Releases a picture when it goes out of scope, unless it is the one kept.
struct Released {
    FIBITMAP* picture;
    ~Released() {
        if (picture)
            FreeImage_Unload(picture);
    }
};

std::string text(const char* value) {
    return value ? std::string(value) : std::string();
}
} // namespace

std::optional<std::pair<int, int>> rescaleSize(int cw, int ch, int W, int H) {
    if (W > 0 && H > 0) {
        if (W == cw && H == ch)
            return std::nullopt;
        return std::make_pair(W, H);
    }
    if (cw <= 0 || ch <= 0)
        return std::nullopt;
    const double ratio = double(cw) / double(ch);
    if (W > 0) {
        if (W == cw)
            return std::nullopt;
        return std::make_pair(W, int(std::nearbyint(W / ratio)));
    }
    if (H > 0) {
        if (H == ch)
            return std::nullopt;
        return std::make_pair(int(std::nearbyint(ratio * H)), H);
    }
    return std::nullopt;
}

std::string PrimaryExtension(const std::string& extensionList) {
    return extensionList.substr(0, extensionList.find(','));
}

std::string ExtensionMatchesFormat(const std::string& fileName, const std::string& extensionList) {
    const std::size_t dot = fileName.rfind('.');
    if (dot != std::string::npos) {
        const std::string extension = fileName.substr(dot + 1) + ",";
        if ((extensionList + ",").find(extension) != std::string::npos)
            return fileName;
    }
    return fileName + "." + PrimaryExtension(extensionList);
}

int LowerDepth(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 32:
        return 24;
    case 24:
        return 16;
    case 16:
        return 15;
    case 15:
        return 8;
    case 8:
        return 4;
    case 4:
        return 1;
    default:
        return 0;
    }
}

std::string FormatName(int format) {
    return text(FreeImage_GetFormatFromFIF(FREE_IMAGE_FORMAT(format)));
}

std::string ExtensionList(int format) {
    return text(FreeImage_GetFIFExtensionList(FREE_IMAGE_FORMAT(format)));
}

bool CanWrite(int format) {
    return FreeImage_FIFSupportsWriting(FREE_IMAGE_FORMAT(format)) == 1;
}

bool CanExportBitmapType(int format, int imageType) {
    return FreeImage_FIFSupportsExportType(FREE_IMAGE_FORMAT(format), FREE_IMAGE_TYPE(imageType)) ==
           1;
}

bool CanExportDepth(int format, int bitsPerPixel) {
    return FreeImage_FIFSupportsExportBPP(FREE_IMAGE_FORMAT(format), bitsPerPixel) == 1;
}

bool SaveBitmap(int format, FIBITMAP* picture, const std::string& fileName, int options) {
    // Written beside the target and renamed once complete: a refused save
    // leaves neither a broken file nor a damaged earlier one.
    namespace fs = std::filesystem;
    const std::string temporary = fileName + ".saving~";
    std::error_code ignored;
    if (FreeImage_Save(FREE_IMAGE_FORMAT(format), picture, temporary.c_str(), options) != 1) {
        fs::remove(temporary, ignored);
        return false;
    }
    std::error_code renamed;
    fs::rename(temporary, fileName, renamed);
    if (renamed) {
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

FIBITMAP* ConvertDepth(FIBITMAP* picture, int targetDepth) {
    FIBITMAP* converted = nullptr;
    switch (targetDepth) {
    case 24:
        converted = FreeImage_ConvertTo24Bits(picture);
        break;
    case 16:
        converted = FreeImage_ConvertTo16Bits565(picture);
        break;
    case 15:
        converted = FreeImage_ConvertTo16Bits555(picture);
        break;
    case 8:
        if (FreeImage_GetBPP(picture) == 24) {
            converted = FreeImage_ColorQuantize(picture, FIQ_WUQUANT);
        } else {
            Released full{FreeImage_ConvertTo24Bits(picture)};
            if (full.picture)
                converted = FreeImage_ColorQuantize(full.picture, FIQ_WUQUANT);
        }
        break;
    case 4:
        converted = FreeImage_ConvertTo4Bits(picture);
        break;
    case 1:
        converted = FreeImage_Threshold(picture, 128);
        break;
    default:
        break;
    }
    return converted ? converted : picture;
}

FIBITMAP* ResizeToPixels(FIBITMAP* picture, int W, int H, int filter) {
    if (!picture)
        return picture;
    const auto size =
        rescaleSize(int(FreeImage_GetWidth(picture)), int(FreeImage_GetHeight(picture)), W, H);
    if (!size)
        return picture;
    FIBITMAP* rescaled =
        FreeImage_Rescale(picture, size->first, size->second, FREE_IMAGE_FILTER(filter));
    return rescaled ? rescaled : picture;
}

bool SaveWithChecks(FIBITMAP* picture, const std::string& fileName, int format, int options) {
    if (!picture)
        return false;
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(fileName.c_str());
    if (format == FIF_UNKNOWN)
        throw SaveError("Unknown image format. Neither an explicit image format "
                        "was specified nor any known image format was parsed "
                        "from the filename given.");
    if (!CanExportBitmapType(format, FIT_BITMAP) || !CanWrite(format))
        throw SaveError("FreeImage Library plugin '" + FormatName(format) + "' " +
                        "is unable to write images of the image format requested.");
    const std::string target = ExtensionMatchesFormat(fileName, ExtensionList(format));

    int depth = int(FreeImage_GetBPP(picture));
    bool refusedUnconverted = false;
    if (CanExportDepth(format, depth)) {
        if (SaveBitmap(format, picture, target, options))
            return true;
        // This library claims some depths it then refuses (JPEG at 32 bits):
        // go on lowering as if the depth had not been claimed.
        refusedUnconverted = true;
    }
    do
        depth = LowerDepth(depth);
    while (depth != 0 && !CanExportDepth(format, depth));
    if (depth == 0)
        return !refusedUnconverted && SaveBitmap(format, picture, target, options);
    FIBITMAP* copy = ConvertDepth(picture, depth);
    Released converted{copy != picture ? copy : nullptr};
    return SaveBitmap(format, copy, target, options);
}

} // namespace MFreeImage
