#!/usr/bin/env python3
"""The Linux program on a Windows partition: an NTFS volume made by mkntfs and mounted
with ntfs-3g as drive A:, its entries' attribute words and creation times set through
the driver as Windows stores them. The listing names a folder with "<Dir>" by NTFS's own
word, which neither the mode bits (ntfs-3g shows 0777) nor a leading dot nor Wine's
stored attributes change; "." and ".." carry the folder's creation time, so a file added
is reported with its folder and no dot entry. Skipped (77) where a tool is missing or
the volume cannot be mounted; the volume is unmounted however the test ends, but for a
SIGKILL.

    ntfs_volume.py --program build/tests/samedrive/quindral_headless
"""
import argparse, calendar, os, shutil, signal, subprocess, sys, tempfile

SKIP = 77
JST = 9 * 3600


def seconds(text):
    """Seconds since the epoch of a local time in Japan, 'YYYY-MM-DD hh:mm:ss'."""
    date, time = text.split(' ')
    return calendar.timegm(tuple(int(x) for x in date.split('-') + time.split(':')) +
                           (0, 0, 0)) - JST


def set_word(path, word):
    """NTFS's attribute word, as Windows stores it (ntfs-3g takes it big-endian)."""
    subprocess.run(['setfattr', '-n', 'system.ntfs_attrib_be', '-v', f'0x{word:08x}', path],
                   check=True)


def set_made(path, when):
    """NTFS's creation time: a Windows file time, 100 ns since 1601."""
    ticks = (seconds(when) + 11644473600) * 10**7
    subprocess.run(['setfattr', '-n', 'system.ntfs_crtime_be', '-v', f'0x{ticks:016x}', path],
                   check=True)


def touch(path, when, data=b''):
    if not os.path.exists(path):
        with open(path, 'wb') as f:
            f.write(data)
    os.utime(path, (seconds(when), seconds(when)))


def make_drive(root):
    """A:\\Windows with folders and files of the words a Windows of today keeps."""
    win = os.path.join(root, 'Windows')
    os.makedirs(os.path.join(win, 'System'))
    touch(os.path.join(win, 'System', 'Kernel32.dll'), '1997-05-03 09:01:05')
    folders = [
        ('Plain', 0x10),
        ('Hidden', 0x12),
        ('SysDir', 0x14),
        ('ReadOnly', 0x11),
        ('NotIndexed', 0x2010),
        ('Made', None),  # as ntfs-3g makes it: 0x30
        ('.Dotted', 0x10),  # Windows does not hide a dot name
        ('WineHid', 0x10),  # Wine's store, here a named stream, does not count
    ]
    for name, word in folders:
        path = os.path.join(win, name)
        os.mkdir(path)
        if name == 'WineHid':  # a new stream sets the archive bit: the word comes after
            subprocess.run(['setfattr', '-n', 'user.DOSATTRIB', '-v', '"0x2"', path], check=True)
        if word is not None:
            set_word(path, word)
    files = [('Arc.ini', 0x20), ('Ro.ini', 0x21), ('Hid.ini', 0x22), ('Sys.ini', 0x24),
             ('.profile', 0x20)]
    for name, word in files:
        path = os.path.join(win, name)
        # ntfs-3g shows a system file of 0 bytes as a FIFO and of 1 byte as a socket.
        touch(path, '1998-05-20 10:12:00', b'MZ' + bytes(14))
        set_word(path, word)
    for name, _ in folders:
        touch(os.path.join(win, name), '1998-05-21 10:00:00')
    set_word(win, 0x10)
    set_word(os.path.join(win, 'System'), 0x10)
    # The dot entries' time is the folder's creation time, never its last write.
    for folder, made, written in [('Windows', '1997-05-01 08:00:00', '1998-05-30 08:00:00'),
                                  ('Windows/System', '1997-05-02 09:30:00',
                                   '1998-05-29 12:30:00'),
                                  ('', '1997-04-30 07:00:00', '1998-05-01 07:00:00')]:
        set_made(os.path.join(root, folder), made)
        touch(os.path.join(root, folder), written)


# Written out by hand from the words above: "<Dir>" for exactly 0x10 alone. ".." is the
# volume's root, which mkntfs makes 0x36.
SNAPSHOT = (b'A:\\Windows\\.<Dir>\r\n 97/05/01 8:00:00\r\n'
            b'A:\\Windows\\..\r\n 97/05/01 8:00:00\r\n'
            b'A:\\Windows\\.Dotted<Dir>\r\n 98/05/21 10:00:00\r\n'
            b'A:\\Windows\\.profile\r\n 98/05/20 10:12:00\r\n'
            b'A:\\Windows\\Arc.ini\r\n 98/05/20 10:12:00\r\n'
            b'A:\\Windows\\Hid.ini\r\n 98/05/20 10:12:00\r\n'
            b'A:\\Windows\\Hidden\r\n 98/05/21 10:00:00\r\n'
            b'A:\\Windows\\Made\r\n 98/05/21 10:00:00\r\n'
            b'A:\\Windows\\NotIndexed\r\n 98/05/21 10:00:00\r\n'
            b'A:\\Windows\\Plain<Dir>\r\n 98/05/21 10:00:00\r\n'
            b'A:\\Windows\\ReadOnly\r\n 98/05/21 10:00:00\r\n'
            b'A:\\Windows\\Ro.ini\r\n 98/05/20 10:12:00\r\n'
            b'A:\\Windows\\Sys.ini\r\n 98/05/20 10:12:00\r\n'
            b'A:\\Windows\\SysDir\r\n 98/05/21 10:00:00\r\n'
            b'A:\\Windows\\System<Dir>\r\n 98/05/29 12:30:00\r\n'
            b'A:\\Windows\\WineHid<Dir>\r\n 98/05/21 10:00:00\r\n'
            b'*\r\n *\r\n'
            b'A:\\Windows\\System\\.<Dir>\r\n 97/05/02 9:30:00\r\n'
            b'A:\\Windows\\System\\..<Dir>\r\n 97/05/02 9:30:00\r\n'
            b'A:\\Windows\\System\\Kernel32.dll\r\n 97/05/03 9:01:04\r\n'
            b'*\r\n *\r\n')

CLOCK = '1998-06-01 21:04:37'


def run(program, prefix, out, commands):
    env = dict(os.environ, WINEPREFIX=prefix, TZ='JST-9', ASAN_OPTIONS='detect_leaks=0')
    done = subprocess.run([program, '--clock', CLOCK, '--output', out] + commands, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True)
    if done.returncode != 0:
        raise RuntimeError(f'{commands} exited {done.returncode}\n'
                           + done.stderr.decode(errors='replace'))
    with open(out, 'rb') as f:
        return f.read()


def check(what, got, expected, faults):
    if got != expected:
        faults.append(f'{what}:\n  expected {expected!r}\n  got      {got!r}')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--program', required=True)
    args = parser.parse_args()
    for tool in ('mkntfs', 'ntfs-3g', 'setfattr'):
        if shutil.which(tool) is None:
            print(f'skipped: no {tool} (packages ntfs-3g and attr)')
            return SKIP
    tmp = tempfile.mkdtemp(prefix='quindral-ntfs-')
    image, mnt = os.path.join(tmp, 'volume.img'), os.path.join(tmp, 'mnt')
    os.mkdir(mnt)
    mounted = False
    # A signal ends the test through the finally below, so the volume is unmounted.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    faults = []
    try:
        with open(image, 'wb') as f:
            f.truncate(8 << 20)
        subprocess.run(['mkntfs', '-F', '-Q', '-q', image], check=True, capture_output=True)
        mount = subprocess.run(['ntfs-3g', image, mnt], capture_output=True, text=True)
        if mount.returncode != 0:
            print(f'skipped: ntfs-3g cannot mount here: {mount.stderr.strip()}')
            return SKIP
        mounted = True
        make_drive(mnt)
        prefix = os.path.join(tmp, 'prefix')
        os.makedirs(os.path.join(prefix, 'dosdevices'))
        os.symlink(mnt, os.path.join(prefix, 'dosdevices', 'a:'))
        out = os.path.join(tmp, 'shown')

        run(args.program, prefix, out, [])
        with open(os.path.join(mnt, 'Kavru', 'czenkai.txt'), 'rb') as f:
            check('czenkai.txt from line 3 on', f.read().split(b'\r\n', 2)[2], SNAPSHOT, faults)

        # A file added to System rewrites the folder (its last-write time, here fixed), not
        # its creation time: the report names the folder as rewritten, as Windows does, and
        # the file as added, and no dot entry.
        touch(os.path.join(mnt, 'Windows', 'System', 'NEW.DLL'), '1998-06-01 20:00:02')
        touch(os.path.join(mnt, 'Windows', 'System'), '1998-06-01 20:00:04')
        shown = run(args.program, prefix, out, ['start', 'compare'])
        entries = [line for line in shown.split(b'\r\n') if line.startswith(b'       A:')]
        check('the entries the report names', entries,
              [b'       A:\\Windows\\System<Dir>               98/06/01 20:00:04',
               b'       A:\\Windows\\System\\NEW.DLL            98/06/01 20:00:02'], faults)
    finally:
        if mounted:
            subprocess.run(['umount', mnt], check=False)
        shutil.rmtree(tmp, ignore_errors=True)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


sys.exit(main())
