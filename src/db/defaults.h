#pragma once

// The built-in secrets, each used only as the default of a stored setting.
namespace pyt::defaults {

// Key of a new database file until the owner changes it ([SaJicajing] netsrmiws).
inline constexpr const char *kDatabaseKey = "rova628tqe";
// Network database password ([feare] netpass) until the owner types the server's own.
inline constexpr const char *kNetworkPassword = "4739";
// First password of the super-administrator employee, stored only as a salted hash.
inline constexpr const char *kAdminPassword = "4739";
// Key text of the scramble that hides keys in the settings file.
inline constexpr const char *kScrambleKey = "29473";
// Key text used when a caller passes an empty one.
inline constexpr const char *kScrambleFallbackKey = "Brown Table";

} // namespace pyt::defaults
