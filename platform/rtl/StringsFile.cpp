// Saving a string list as a text file: every line in code page 932 followed by CR LF.
// The file is a replacement (Stdio.hpp): written whole beside the old one and put in
// its place, never written through whatever stands at its name.
#include "platform/rtl/Classes.hpp"
#include "platform/rtl/Stdio.hpp"
#include "platform/rtl/SysUtils.hpp"

void TStrings::SaveToFile(const AnsiString &fileName) const {
    // The whole text first: a list whose lines cannot be read leaves no file behind.
    std::string text;
    for (int i = 0; i < Count(); ++i) {
        text += Get(i).Bytes();
        text += "\r\n";
    }

    Crt::FILE *file = Crt::fopenreplacement(fileName.c_str(), "wb");
    if (file == nullptr) throw EFCreateError(Format(Consts::SFCreateError, {fileName}));
    bool written = Crt::fwrite(text.data(), 1, text.size(), file) == text.size() || text.empty();
    if (written && Crt::freplace(file) == 0) return;
    // Nothing was replaced: an older file of that name stays as it was.
    bool createError = written && Crt::ferror(file) == 0;
    Crt::fdiscard(file);
    if (createError) throw EFCreateError(Format(Consts::SFCreateError, {fileName}));
    throw EWriteError(Consts::SWriteError);
}
