#!/usr/bin/env python3
"""The same drive gives the same bytes: the Linux build's program and the Windows build's
(under Wine), each the whole system on the headless widget set, run on one drive A: of
odd entries, write the same snapshot file from line 3 on, and for the same change the
same report and log file. Each difference the two hosts are known to have is written out
below (KNOWN), the line each host writes; any other difference fails the test.

    same_drive.py --linux PROGRAM --windows PROGRAM.exe --wine-run tools/ctest/wine-run.sh
                  --prefix WINE_PREFIX
"""
import argparse, calendar, datetime, difflib, os, shutil, subprocess, sys, tempfile
from zoneinfo import ZoneInfo

# ---- The drive ------------------------------------------------------------------------

JST = 9 * 3600


def jst(text):
    """Seconds since the epoch of a local time in Japan, 'YYYY-MM-DD hh:mm:ss[.fff]'."""
    date, time = text.split(' ')
    y, mo, d = (int(x) for x in date.split('-'))
    h, mi, s = time.split(':')
    whole = calendar.timegm((y, mo, d, int(h), int(mi), int(float(s)), 0, 0, 0)) - JST
    return whole * 10**9 + round((float(s) - int(float(s))) * 10**9)


def touch(path, when, data=b''):
    path = os.fsencode(path)
    with open(path, 'wb') as f:
        f.write(data)
    os.utime(path, ns=(jst(when), jst(when)))


def make_drive(root):
    """A:\\Windows and A:\\Windows\\System with the entries both hosts must list alike, and
    the odd ones: names Windows cannot hold or code page 932 lacks, bytes that are no UTF-8,
    links, years the packed form cannot hold, read-only entries, names that differ only in
    case, attributes Windows programs stored under Wine."""
    win = os.path.join(root, 'Windows')
    system = os.path.join(win, 'System')
    os.makedirs(system)
    os.makedirs(os.path.join(win, 'Sub'))
    os.makedirs(os.path.join(win, '.Hidden'))
    os.makedirs(os.path.join(win, 'Locked'))
    entries = [
        ('Win.ini', '1998-05-20 10:12:00'),
        ('System.ini', '1997-05-03 09:02:45.999'),  # floored to an even second
        ('Midnight.dll', '1997-05-03 00:00:00'),  # its date alone
        ('表示.dll', '1997-05-03 12:00:00'),
        ('ｶﾀｶﾅ.DLL', '1997-05-03 12:00:02'),
        ('abc.dll', '1997-05-03 12:00:04'),  # names that differ only in case
        ('ABC.dll', '1997-05-03 12:00:06'),
        ('Abc.DLL', '1997-05-03 12:00:08'),
        ('ÿ.dll', '1997-05-03 12:00:10'),
        ('Ÿ.dll', '1997-05-03 12:00:12'),
        ('café.dll', '1997-05-03 12:00:14'),  # code page 932 lacks é (no best fit "cafe")
        ('😀.dll', '1997-05-03 12:00:16'),
        ('¥en.dll', '1997-05-03 12:00:18'),  # glibc maps ¥ one way onto "\"
        ('−minus.dll', '1997-05-03 12:00:20'),  # U+2212, mapped one way by glibc
        ('～wave.dll', '1997-05-03 12:00:22'),
        ('a:b.dll', '1997-05-03 12:00:24'),  # names Windows cannot hold
        ('star*.dll', '1997-05-03 12:00:26'),
        ('q?.dll', '1997-05-03 12:00:28'),
        ('lt<gt>.dll', '1997-05-03 12:00:30'),
        ('pipe|.dll', '1997-05-03 12:00:32'),
        ('back\\slash.dll', '1997-05-03 12:00:34'),
        ('ctl\x01.dll', '1997-05-03 12:00:36'),
        ('trail ', '1997-05-03 12:00:38'),
        ('.profile', '1997-05-03 12:00:40'),  # hidden
        ('ReadOnly.ini', '1997-05-03 12:00:42'),
        ('Old.dll', '1975-01-02 03:04:05'),  # years the packed form cannot hold
        ('Future.dll', '2110-06-07 08:09:10'),
        ('First.dll', '1980-01-01 00:00:00'),
        ('Last.dll', '2107-12-31 23:59:59'),
        ('L' + 'o' * 100 + 'ng.dll', '1997-05-03 12:00:44'),  # a line longer than 98 bytes
    ]
    for name, when in entries:
        touch(os.path.join(win, name), when)
    touch(os.path.join(win.encode(), b'bad\xff\xfe.dll'), '1997-05-03 12:00:46')
    os.symlink('Win.ini', os.path.join(win, 'link.dll'))
    os.symlink('Sub', os.path.join(win, 'LinkDir'))
    os.symlink('nowhere', os.path.join(win, 'broken.dll'))
    os.chmod(os.path.join(win, 'ReadOnly.ini'), 0o444)
    touch(os.path.join(system, 'Kernel32.dll'), '1997-05-03 09:01:05', b'MZ')
    touch(os.path.join(system, 'GAMMA32.DLL'), '1996-08-24 11:11:00')
    store_wine_attributes(win)
    for folder, when in [('Windows/Sub', '1998-05-21 10:00:00'),
                         ('Windows/.Hidden', '1998-05-21 10:00:02'),
                         ('Windows/Locked', '1998-05-21 10:00:04'),
                         ('Windows/System', '1998-05-29 12:30:00'),
                         ('Windows', '1998-05-30 08:00:00'),
                         ('', '1998-05-01 07:00:00')]:
        os.utime(os.path.join(root, folder), ns=(jst(when), jst(when)))
    os.chmod(os.path.join(win, 'Locked'), 0o555)


def store_wine_attributes(win):
    """What Windows programs under Wine stored (user.DOSATTRIB): the hidden and system bits
    of the texts Wine accepts count, every other bit and text does not. "." takes the
    folder's, ".." the parent's."""
    stored = [('Hid', True, b'0x2'), ('SysDir', True, b'0x4'), ('ArcDir', True, b'0x20'),
              ('OddDir', True, b'0X2'), ('NulDir', True, b'0x2\0'), ('.Shown', True, b'0x0'),
              ('HidFile.dll', False, b'0x6'), ('RoFile.dll', False, b'0x1'),
              ('Locked', True, b'0x4'), ('System', True, b'0x4'), ('', True, b'0x2')]
    for name, folder, value in stored:
        path = os.path.join(win, name) if name else win
        if not os.path.exists(path):
            if folder:
                os.makedirs(path)
            else:
                touch(path, '1997-05-03 12:00:48')
        os.setxattr(path, 'user.DOSATTRIB', value)
    os.symlink('Hid', os.path.join(win, 'LinkHid'))
    for name in ('Hid', 'SysDir', 'ArcDir', 'OddDir', 'NulDir', '.Shown'):
        os.utime(os.path.join(win, name), ns=(jst('1998-05-21 10:00:06'),) * 2)


# ---- The two programs -------------------------------------------------------------------

CLOCK = '1998-06-01 21:04:37'


class Hosts:
    def __init__(self, args, tmp):
        self.args = args
        self.tmp = tmp
        self.linux_prefix = os.path.join(tmp, 'prefix-linux')
        os.makedirs(os.path.join(self.linux_prefix, 'dosdevices'))

    def use_drive(self, drive):
        for prefix in (self.linux_prefix, self.args.prefix):
            link = os.path.join(prefix, 'dosdevices', 'a:')
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(drive, link)

    def run(self, host, commands, tz='JST-9'):
        """Runs one host's program; what its window showed, as bytes."""
        out = os.path.join(self.tmp, 'shown-' + host)
        if host == 'linux':
            env = dict(os.environ, WINEPREFIX=self.linux_prefix, TZ=tz,
                       ASAN_OPTIONS='detect_leaks=0')
            cmd = [self.args.linux, '--clock', CLOCK, '--output', out] + commands
        else:
            env = dict(os.environ, QUINDRAL_WINE_PREFIX=self.args.prefix, QUINDRAL_WINE_TZ=tz)
            windows_out = 'Z:' + out.replace('/', '\\')
            cmd = [self.args.wine_run, self.args.windows, '--clock', CLOCK, '--output',
                   windows_out] + commands
        done = subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, capture_output=True)
        if done.returncode != 0:
            sys.exit(f'{host}: {cmd} exited {done.returncode}\n{done.stderr.decode(errors="replace")}')
        with open(out, 'rb') as f:
            return f.read()

    def cleanup(self):
        link = os.path.join(self.args.prefix, 'dosdevices', 'a:')
        if os.path.lexists(link):
            os.remove(link)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


# ---- Comparing --------------------------------------------------------------------------

# What each host writes where the two are known to differ: (what, the Linux build's line,
# the Windows build's line). Every other line is the same on both. docs/windows.md's table of
# differences between the hosts names each.
KNOWN = [
    # Wine shows a Windows program bytes that are no UTF-8 as U+FFFD only (here "bad\uFFFD.dll",
    # one U+FFFD for the two bytes FF FE): the short name's hash runs over other units.
    ('a name with bytes that are no UTF-8',
     b'A:\\Windows\\BAD_~4WR.DLL', b'A:\\Windows\\BAD_~0PZ.DLL'),
    # Windows applies today's daylight rules to every year; glibc the rules of the year. In
    # 1995 summer time in Germany ended on 24 September, today on the last Sunday of October.
    ('a date under daylight rules that have since changed (Europe/Berlin)',
     b' 95/10/15 13:00:00', b' 95/10/15 14:00:00'),
]


def made_time_lines(folders, zone, windows_times):
    """The known difference of "." and "..": the Linux build gives them the folder's birth
    time, which the file system keeps; Wine 8 keeps none and gives the Windows build the
    last-write time. The Linux build's line is written here from the birth time that
    `stat` reports, in the stamp's form ("yy/MM/dd H:mm:ss", even seconds)."""
    known = []
    for folder, windows_line in zip(folders, windows_times):
        born = subprocess.run(['stat', '-c', '%W', folder], capture_output=True, text=True,
                              check=True).stdout.strip()
        if born in ('0', '-'):  # no birth time kept: the last-write time on both
            continue
        t = datetime.datetime.fromtimestamp(int(born), ZoneInfo(zone))
        line = t.strftime('%y/%m/%d ') + f'{t.hour}:{t.minute:02}:{t.second // 2 * 2:02}'
        if t.hour == 0 and t.minute == 0 and t.second < 2:
            line = t.strftime('%y/%m/%d')  # midnight: the date alone
        known.append(('the time a folder was made, which Wine 8 does not keep',
                      b' ' + line.encode(), windows_line))
    return known


def compare(what, linux, windows, faults, extra=()):
    """Line by line: each pair of lines that differ must be a known difference."""
    a, b = linux.split(b'\r\n'), windows.split(b'\r\n')
    known = {(k[1], k[2]) for k in list(KNOWN) + list(extra)}
    if len(a) == len(b) and all(x == y or (x, y) in known for x, y in zip(a, b)):
        return
    diff = difflib.ndiff([repr(x) for x in a], [repr(y) for y in b])
    faults.append(f'{what}: the hosts differ (- Linux, + Windows)\n' +
                  '\n'.join(d for d in diff if d[:1] in '+-?'))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--linux', required=True)
    parser.add_argument('--windows', required=True)
    parser.add_argument('--wine-run', required=True)
    parser.add_argument('--prefix', required=True)
    args = parser.parse_args()
    if not os.path.exists(args.linux):
        sys.exit(f'no Linux program {args.linux}: build the Linux build first')

    tmp = tempfile.mkdtemp(prefix='quindral-same-drive-')
    hosts = Hosts(args, tmp)
    faults = []
    try:
        # The first start of each writes the snapshot file from the scan it makes.
        drive = os.path.join(tmp, 'drive_a')
        make_drive(drive)
        hosts.use_drive(drive)
        kavru = os.path.join(drive, 'Kavru')
        win = os.path.join(drive, 'Windows')
        made = made_time_lines([win, os.path.join(win, 'System')], 'Asia/Tokyo',
                               [b' 98/05/30 8:00:00', b' 98/05/29 12:30:00'])
        first = {}
        for host in ('linux', 'windows'):
            shown = hosts.run(host, [])
            first[host] = read(os.path.join(kavru, 'czenkai.txt'))
            compare(f'the first start of {host}: the window', b'-- memo\n', shown, faults)
            shutil.rmtree(kavru)
        compare('czenkai.txt from line 3 on', first['linux'].split(b'\r\n', 2)[2],
                first['windows'].split(b'\r\n', 2)[2], faults, made)

        # The same change on both, one file rewritten and one added, compared by each with
        # its own first snapshot: the same report and log file. The folder's own time is
        # set back, the change being in its entries (under Wine the dot entries carry the
        # folder's last-write time, the known difference above).
        touch(os.path.join(win, 'Win.ini'), '1998-06-01 20:00:00')
        touch(os.path.join(win, 'System', 'NEW.DLL'), '1998-06-01 20:00:02')
        os.utime(os.path.join(win, 'System'), ns=(jst('1998-05-29 12:30:00'),) * 2)
        report = {}
        for host in ('linux', 'windows'):
            os.makedirs(kavru)
            with open(os.path.join(kavru, 'czenkai.txt'), 'wb') as f:
                f.write(first[host])
            shown = hosts.run(host, ['start', 'compare'])
            logs = [n for n in os.listdir(kavru) if n.endswith('.log')]
            if logs != ['Z980601210437.log']:
                faults.append(f'{host}: log files {logs}')
                report[host] = (shown, b'')
            else:
                report[host] = (shown, read(os.path.join(kavru, logs[0])))
            shutil.rmtree(kavru)
        compare('the window after Start and Compare', report['linux'][0], report['windows'][0],
                faults)
        compare('the log file', report['linux'][1], report['windows'][1], faults)

        # Daylight saving time: a file of 15 October 1995 in Germany, on both in Europe/Berlin.
        drive = os.path.join(tmp, 'drive_dst')
        win = os.path.join(drive, 'Windows')
        os.makedirs(os.path.join(win, 'System'))
        for path, utc in [('Windows/Dst.dll', '1995-10-15 12:00:00'),
                          ('Windows/System/Kernel32.dll', '1998-05-20 08:00:00'),
                          ('Windows/System', '1998-05-29 10:30:00'),
                          ('Windows', '1998-05-30 06:00:00')]:
            path = os.path.join(drive, path)
            if not os.path.exists(path):
                open(path, 'wb').close()
            os.utime(path, ns=(jst(utc) + JST * 10**9,) * 2)
        hosts.use_drive(drive)
        made = made_time_lines([win, os.path.join(win, 'System')], 'Europe/Berlin',
                               [b' 98/05/30 8:00:00', b' 98/05/29 12:30:00'])
        snapshot = {}
        for host in ('linux', 'windows'):
            hosts.run(host, [], tz='Europe/Berlin')
            snapshot[host] = read(os.path.join(drive, 'Kavru', 'czenkai.txt')).split(b'\r\n', 2)[2]
            shutil.rmtree(os.path.join(drive, 'Kavru'))
        compare('czenkai.txt in Europe/Berlin', snapshot['linux'], snapshot['windows'], faults, made)
    finally:
        hosts.cleanup()
        for folder, _, _ in os.walk(tmp):
            os.chmod(folder, 0o755)
        shutil.rmtree(tmp, ignore_errors=True)
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


main()
