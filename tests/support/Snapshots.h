// Drives and snapshot files that several test folders start from, each written out once.
#pragma once

#include <string>

namespace support {

// The snapshot of 97/05/01 18:20:07 that Start loads: ALPHA.INI in the Windows section,
// Kernel32.dll in the System section, each with another stamp than any scan gives.
inline const std::string SnapshotOf970501 =
    "97/05/01\r\n 18:20:07\r\n"
    "C:\\Windows\\ALPHA.INI\r\n 97/04/28 10:00:00\r\n"
    "*\r\n *\r\n"
    "C:\\Windows\\System\\Kernel32.dll\r\n 96/08/24 11:11:00\r\n"
    "*\r\n *\r\n";

// The drive of the commands: under `root` (a drive's folder), Windows holding ALPHA.INI
// and System\Kernel32.dll, each with its time set, and the folders' own times.
void MakeDriveOf970503(const std::string &root);
// The clock of the commands on that drive, as FixedClock takes it.
inline constexpr const char *TimeOf970503 = "1997-05-03 09:05:03.250";
// What a scan of that drive at that time writes as the snapshot file.
inline const std::string ScanOf970503 =
    "97/05/03\r\n 9:05:03\r\n"
    "C:\\Windows\\.<Dir>\r\n 97/05/02 8:00:00\r\n"
    "C:\\Windows\\..<Dir>\r\n 97/05/02 8:00:00\r\n"
    "C:\\Windows\\ALPHA.INI\r\n 97/05/03 9:02:44\r\n"
    "C:\\Windows\\System<Dir>\r\n 97/05/02 12:30:00\r\n"
    "*\r\n *\r\n"
    "C:\\Windows\\System\\.<Dir>\r\n 97/05/02 12:30:00\r\n"
    "C:\\Windows\\System\\..<Dir>\r\n 97/05/02 12:30:00\r\n"
    "C:\\Windows\\System\\Kernel32.dll\r\n 97/05/03 9:01:04\r\n"
    "*\r\n *\r\n";

// The drive of a first start: under `root` (a drive's folder), Windows holding Win.ini
// and System\Kernel32.dll, each with its time set.
void MakeFirstStartDrive(const std::string &root);
// The clock of that first start, as FixedClock takes it.
inline constexpr const char *FirstStartTime = "1998-06-01 21:04:37.500";
// What the scan of that drive at that time writes into both snapshot files.
inline const std::string FirstStartScan =
    "98/06/01\r\n"
    " 21:04:37\r\n"
    "C:\\Windows\\.<Dir>\r\n"
    " 98/05/30 8:00:00\r\n"
    "C:\\Windows\\..<Dir>\r\n"
    " 98/05/30 8:00:00\r\n"
    "C:\\Windows\\System<Dir>\r\n"
    " 98/05/29 12:30:00\r\n"
    "C:\\Windows\\Win.ini\r\n"
    " 98/05/20 10:12:00\r\n"
    "*\r\n"
    " *\r\n"
    "C:\\Windows\\System\\.<Dir>\r\n"
    " 98/05/29 12:30:00\r\n"
    "C:\\Windows\\System\\..<Dir>\r\n"
    " 98/05/29 12:30:00\r\n"
    "C:\\Windows\\System\\Kernel32.dll\r\n"
    " 97/05/03 9:02:44\r\n"
    "*\r\n"
    " *\r\n";

}  // namespace support
