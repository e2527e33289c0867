#!/usr/bin/env python3
"""Builds and checks the Vietnamese letter tables of src/keyboard.

  vietnamese_tables.py keys     print the 134 typing keys and their UTF-16 codes
                                (two comma-separated lists, codes from NFC)
  vietnamese_tables.py pairs    print the canonical composition pairs that the
                                typing letters need, as C++ initialisers for the
                                test's own composer
  vietnamese_tables.py check    check the lists stored in vietnamese.cpp against
                                Unicode NFC (exit 1 on a mismatch)
"""
import os
import re
import sys
import unicodedata

MARKS = {  # typing digit -> combining mark
    '1': '\u0301', '2': '\u0300', '3': '\u0309', '4': '\u0303', '5': '\u0323',
    '6': '\u0302', '7': '\u031B', '8': '\u0306',
}
TONES = '12345'


def keys_in_order():
    lower = []
    for v in 'aeiouy':
        lower += [v + t for t in TONES]
        if v == 'a':
            lower += ['a8'] + ['a8' + t for t in TONES]
            lower += ['a6'] + ['a6' + t for t in TONES]
        elif v == 'e':
            lower += ['e6'] + ['e6' + t for t in TONES]
        elif v == 'o':
            lower += ['o6'] + ['o6' + t for t in TONES]
            lower += ['o7'] + ['o7' + t for t in TONES]
        elif v == 'u':
            lower += ['u7'] + ['u7' + t for t in TONES]
    lower.append('d9')
    return lower + [k[0].upper() + k[1:] for k in lower]


def letter_of(key):
    if key.lower() == 'd9':
        return '\u0110' if key[0] == 'D' else '\u0111'
    return unicodedata.normalize('NFC', key[0] + ''.join(MARKS[d] for d in key[1:]))


def print_keys():
    keys = keys_in_order()
    assert len(keys) == 134
    print(','.join(keys))
    print(','.join('%04X' % ord(letter_of(k)) for k in keys))


def print_pairs():
    wanted = set()
    for k in keys_in_order():
        if k.lower() == 'd9':
            continue
        ch = letter_of(k)
        while True:  # walk the canonical decomposition down to the base letter
            d = unicodedata.decomposition(ch).split()
            if not d:
                break
            first, mark = chr(int(d[0], 16)), chr(int(d[1], 16))
            wanted.add((first, mark, ch))
            ch = first
    for first, mark, ch in sorted(wanted, key=lambda p: ord(p[2])):
        print('    {0x%04X, 0x%04X, 0x%04X},  // %s' % (ord(first), ord(mark), ord(ch), ch))
    for m in sorted(set(MARKS.values())):
        print('// ccc U+%04X = %d' % (ord(m), unicodedata.combining(m)))


def check():
    here = os.path.dirname(os.path.abspath(__file__))
    src = open(os.path.join(here, '..', 'src', 'keyboard', 'vietnamese.cpp'), encoding='utf-8').read()
    def stored_list(name):  # adjacent string literals joined, as the compiler does
        body = re.search(name + r'\[\]\s*=((?:\s*"[^"]*")+);', src).group(1)
        return ''.join(re.findall(r'"([^"]*)"', body)).split(',')
    keys = stored_list('kWordTypingKeys')
    codes = stored_list('kWordTypingCodes')
    ok = keys == keys_in_order() and len(codes) == len(keys)
    for k, c in zip(keys, codes):
        if int(c, 16) != ord(letter_of(k)):
            print('mismatch', k, c, '%04X' % ord(letter_of(k)))
            ok = False
    print('ok' if ok else 'FAILED')
    return 0 if ok else 1


if __name__ == '__main__':
    mode = sys.argv[1] if len(sys.argv) > 1 else 'keys'
    if mode == 'keys':
        print_keys()
    elif mode == 'pairs':
        print_pairs()
    elif mode == 'check':
        sys.exit(check())
    else:
        sys.exit(__doc__)
