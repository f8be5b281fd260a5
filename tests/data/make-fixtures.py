#!/usr/bin/env python3
"""Writes the small hostile files the reader tests use. Run from this folder; the output is committed."""
import struct
import zlib


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def local(name, packed, crc, usize, method=8):
    n = name.encode()
    return struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, 0x0800, method, 0, 0x21, crc, len(packed), usize,
                       len(n), 0) + n + packed


def central(name, packed_size, crc, usize, offset, method=8):
    n = name.encode()
    return struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, 20, 20, 0x0800, method, 0, 0x21, crc, packed_size, usize,
                       len(n), 0, 0, 0, 0, 0o644 << 16, offset) + n


def archive(locals_, centrals):
    body = b''.join(locals_)
    cd = b''.join(centrals)
    return body + cd + struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, len(centrals), len(centrals), len(cd), len(body), 0)


def simple(entries):
    """entries: (name, data, declared size or None, declared crc or None)"""
    locals_, centrals, offset = [], [], 0
    for name, data, size, crc in entries:
        packed = deflate(data)
        size = len(data) if size is None else size
        crc = zlib.crc32(data) if crc is None else crc
        l = local(name, packed, crc, size)
        centrals.append(central(name, len(packed), crc, size, offset))
        locals_.append(l)
        offset += len(l)
    return archive(locals_, centrals)


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


MiB = 1 << 20
# One entry that says and is 1 MiB: over an entry limit of 64 KiB.
write('zip/entry-over-limit.zip', simple([('big.txt', bytes(MiB), None, None)]))
# One entry that says 10 bytes but inflates to 1 MiB.
write('zip/size-understated.zip', simple([('big.txt', bytes(MiB), 10, None)]))
# Five entries of 60 KiB: each under the entry limit, together over a total limit of 256 KiB.
write('zip/total-over-limit.zip', simple([('f%d.txt' % i, bytes(60 * 1024), None, None) for i in range(5)]))
# Three central-directory entries naming one local entry of 40 KiB.
data = bytes(40 * 1024)
packed = deflate(data)
crc = zlib.crc32(data)
write('zip/shared-data.zip', archive([local('a.txt', packed, crc, len(data))],
                                     [central(n, len(packed), crc, len(data), 0) for n in ('a.txt', 'b.txt', 'c.txt')]))
# A good file, then a damaged vornik.ini: wrong CRC, and a declared size longer than its data.
ini = b'[setup]\r\nlic=ne\r\n'
write('zip/bad-crc-long-size.zip', simple([('new.txt', b'new', None, None),
                                           ('vornik.ini', ini, len(ini) + 100, zlib.crc32(ini) ^ 0xFFFF)]))
# Names that climb out of the folder or start at the root.
write('zip/climbing-names.zip', simple([('ok.txt', b'ok', None, None), ('../evil.txt', b'x', None, None),
                                        ('/etc/evil.txt', b'x', None, None)]))


def udl(init, lone_surrogate_after=None):
    text = '[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n' + init + '\r\n'
    data = b'\xff\xfe' + text.encode('utf-16-le')
    if lone_surrogate_after is not None:
        at = 2 + 2 * text.index(lone_surrogate_after) + 2 * len(lone_surrogate_after)
        data = data[:at] + b'\x00\xd8' + data[at:]
    return data


write('udl/lone-surrogate.udl', udl('Provider=PostgreSQL;Data Source=db;Initial Catalog=vornik1;User ID=u;Password=p',
                                    lone_surrogate_after='Password=p'))
write('udl/database-key.udl', udl('Provider=PostgreSQL;Data Source=db;Database=mydb'))
write('udl/ipv6-loopback.udl', udl('Provider=PostgreSQL;Data Source=::1;Initial Catalog=x'))
write('udl/ipv6-link-local.udl', udl('Provider=PostgreSQL;Data Source=fe80::1;Port=5433;Initial Catalog=x'))
write('udl/ipv6-bracketed-port.udl', udl('Provider=PostgreSQL;Data Source=[fe80::1]:5434;Initial Catalog=x'))
write('udl/port-out-of-range.udl', udl('Provider=PostgreSQL;Data Source=db;Port=99999;Initial Catalog=x'))

nbsp, em = '\u00a0', '\u2003'
write('lng/unicode-spaces.lng', ('LANGUAGE_FILE\n[language]\nname=English\ncode=en\n[lexicon]\n'
                                 '1=' + nbsp + 'indented\n2=kept' + em + '\n'
                                 '[captions]\nform.label' + nbsp + '=' + nbsp + nbsp + '\n').encode())

# An older vornik.ini with a company name in Windows-1250 ("č" is 0xE8 there, not UTF-8).
write('ini/windows-1250-line.ini', b'[setup]\r\nnazevfirmy=Opravna Po\xe8\xedta\xe8\xf9\r\nusers=0\r\n')
