#pragma once
// Signing a Windows saver with the user's own Authenticode certificate.
// SmartScreen and antivirus programs warn about unsigned .scr and .exe
// files; osslsigncode signs a PE file on Linux the way signtool does on
// Windows, by appending a certificate table, which the runtime's package
// lookup steps over.
#include <optional>
#include <string>

#include "gfx/FileSystem.h"
#include "gfx/Result.h"
#include "project/Prompt.h"

namespace qv::cli {

// The environment variable a build script passes the certificate's password
// in (never on a command line, where every user of the machine can read it).
inline constexpr const char* kSignPasswordVariable = "QUORVEL_SIGN_PASSWORD";

struct SignRequest {
    fs::path saver;           // the built saver, replaced by its signed copy
    fs::path certificate;     // a PKCS#12 file (.pfx, .p12) with the key
    fs::path trusted;         // PEM certificates the check trusts; empty: the system's list
    std::string description;  // the program name the signature carries
};

// The certificate's password: from kSignPasswordVariable when it is set,
// else asked through the prompt. nullopt when neither gives one.
std::optional<std::string> signingPassword(Prompt& prompt, const fs::path& certificate);

// Signs a copy of the saver with osslsigncode, checks it with
// `osslsigncode verify` and that its package is still found, and only then
// puts it in the saver's place; on any failure the saver stays as built
// (unsigned) and the error carries osslsigncode's own words. The password
// reaches osslsigncode through a pipe (-readpass /dev/fd/N): it is never
// written to a file nor put on a command line, and the child's environment
// does not carry kSignPasswordVariable.
Status signSaver(const SignRequest& request, const std::string& password);

}  // namespace qv::cli
