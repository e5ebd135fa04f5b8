// The routines behind Pictowrap::FreeImage: size, file-name and depth rules
// (plain functions) and the FreeImage library calls around them. Private to
// the library; the tests read the plain rules.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

struct FIBITMAP;

namespace MFreeImage {

// The new size of a cw x ch picture asked to become W x H, or none when it
// stays as it is: both sides > 0 give W x H (unless already that size); one
// side <= 0 follows the other with the picture's ratio (halves to even).
std::optional<std::pair<int, int>> rescaleSize(int cw, int ch, int W, int H);

// fileName as it is saved in a format whose extensions are extensionList
// ("jpg,jif,jpeg,jpe"): unchanged when the text after its last "." followed
// by "," occurs (case-sensitively) in extensionList + ","; otherwise with "."
// and the list's first extension appended.
std::string ExtensionMatchesFormat(const std::string& fileName, const std::string& extensionList);
std::string PrimaryExtension(const std::string& extensionList);

// 32 -> 24 -> 16 -> 15 -> 8 -> 4 -> 1; any other depth -> 0.
int LowerDepth(int bitsPerPixel);

// Raised by SaveWithChecks for a format that is unknown or cannot be written.
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string FormatName(int format);
std::string ExtensionList(int format);
bool CanWrite(int format);
bool CanExportBitmapType(int format, int imageType);
bool CanExportDepth(int format, int bitsPerPixel);

// FreeImage_Save through a temporary file renamed to fileName on success;
// false, with no file left, when the library refuses or the rename fails.
bool SaveBitmap(int format, FIBITMAP* picture, const std::string& fileName, int options);
// A copy of picture at targetDepth (threshold 128 for 1 bit), or picture
// itself when the library gives none or the target is not one it lowers to.
FIBITMAP* ConvertDepth(FIBITMAP* picture, int targetDepth);
// The rescaled copy of picture, or picture itself when no rescale is due or
// the library gives none.
FIBITMAP* ResizeToPixels(FIBITMAP* picture, int W, int H, int filter);
// Saves picture (format -1: taken from the file name), lowering its depth
// into a released copy when the format cannot store it (or refuses a depth
// it claims). False when there is no picture or the library refuses;
// SaveError for an unusable format.
bool SaveWithChecks(FIBITMAP* picture, const std::string& fileName, int format, int options);

} // namespace MFreeImage
