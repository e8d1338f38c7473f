// The computer lock: Alt-F5 sets a password and blanks the screen until it is given again. The
// password lives in the settings' 8-byte lock field as a salted digest, so QX.INI and the block
// handed to other programs never hold it; a field that is not empty means locked, across
// restarts. Only qx's own screen is held: this is no lock of the user's session.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Alt-F5 (`unlock_only` false): asks for a password, stores it and locks. The event wait
// (`unlock_only` true, when the field is not empty): the lock the field holds.
void lock_computer(bool unlock_only);

// --- the field ---
constexpr uint8_t LOCK_DIGEST_MARK = 0x01;  // first byte of a digest; never typed, never 0
// The field for a password: the mark, two bytes of salt and five of the digest of `text`.
void lock_field_make(std::string_view text, const uint8_t salt[2], char field[8]);
// Whether an answer opens the field: a digest field by its digest; a field of an older
// setup file, which holds up to 8 characters in clear, by those characters.
bool lock_field_opens(const char field[8], std::string_view answer);
// The master password that opens every lock: QX_MASTER_PASSWORD when set (empty: none), else
// the first line of QX.PWD in the setup directory when only its owner may read it (none when
// others may), else the built-in default.
std::string lock_master_password();
