#include "support/Snapshots.h"

#include "support/TempDrives.h"

namespace support {

void MakeDriveOf970503(const std::string &root) {
    TempDrives::MakeFile(root + "/Windows/ALPHA.INI", "[alpha]\r\n");
    TempDrives::MakeFile(root + "/Windows/System/Kernel32.dll", "MZ");
    TempDrives::SetMTime(root + "/Windows/ALPHA.INI", "1997-05-03 09:02:44");
    TempDrives::SetMTime(root + "/Windows/System/Kernel32.dll", "1997-05-03 09:01:05");
    TempDrives::SetMTime(root + "/Windows/System", "1997-05-02 12:30:00");
    TempDrives::SetMTime(root + "/Windows", "1997-05-02 08:00:00");
    TempDrives::SetMTime(root, "1997-05-01 07:00:00");
}

void MakeFirstStartDrive(const std::string &root) {
    TempDrives::MakeFile(root + "/Windows/Win.ini", "[windows]\r\n");
    TempDrives::MakeFile(root + "/Windows/System/Kernel32.dll", "MZ");
    TempDrives::SetMTime(root + "/Windows/Win.ini", "1998-05-20 10:12:00");
    TempDrives::SetMTime(root + "/Windows/System/Kernel32.dll", "1997-05-03 09:02:44");
    TempDrives::SetMTime(root + "/Windows/System", "1998-05-29 12:30:00");
    TempDrives::SetMTime(root + "/Windows", "1998-05-30 08:00:00");
    TempDrives::SetMTime(root, "1998-05-01 07:00:00");
}

}  // namespace support
