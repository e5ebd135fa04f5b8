// The maker's home page and support mail address, opened by the ribbon's
// web commands and by the about box. The home page is written as the maker
// publishes it, without a scheme; the web layer adds one.
#pragma once

namespace MakerLinks {

inline constexpr char kHomePage[] = "www.orvantoworks.it";
inline constexpr char kSupportMail[] = "supporto@orvantoworks.it";

} // namespace MakerLinks
