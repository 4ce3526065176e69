#!/usr/bin/env python3
"""Writes the import fixtures: the same 16 random deals as a deal store file and as a PBN file,
and a 40-board deal store file. Run by hand when the fixtures must change; tests never run it."""
import random
from math import comb

RANKS = "AKQJT98765432"
HANDS = "NESW"


def encode(deal):
    """Deal: holder of each card (suit * 13 + rank). Returns (east, south, west)."""
    taken = [False] * 52
    parts = []
    for hand in (1, 2, 3):
        v, n, l = 0, 13, 52 - 13 * (hand - 1)
        for card in range(52):
            if n == 0:
                break
            if taken[card]:
                continue
            m = comb(l - 1, n - 1)
            if deal[card] == hand:
                n -= 1
                taken[card] = True
            else:
                v += m
            l -= 1
        parts.append(v)
    return tuple(parts)


def hand_text(deal, hand):
    return ".".join("".join(RANKS[r] for r in range(13) if deal[s * 13 + r] == hand)
                    for s in range(4))


def pbn_text(deal, first, style):
    hands = [hand_text(deal, (first + k) % 4) for k in range(4)]
    if style == "dash":
        hands[3] = "- "
    text = HANDS[first] + ":" + " ".join(hands)
    return text.lower() if style == "lower" else text


def store_text(deals, rng, eol):
    lines = [str(len(deals))]
    lines += ["%12d%11d%9d" % encode(d) for d in deals]
    # A dealing record as the deal maker writes it; the importer never reads it.
    lines.append(str(len(deals)))
    lines += ["%10d%11d%11d" % tuple(rng.getrandbits(32) for _ in range(3)) for _ in deals]
    lines.append(str(rng.getrandbits(64)))
    return eol.join(lines) + eol


def main():
    rng = random.Random(20240309)
    example = [0] * 52
    for hand, text in enumerate(["AKQJ.T98.765.432", "T98.AKQJ.432.765", "765.432.AKQJ.T98",
                                 "432.765.T98.AKQJ"]):
        for s, suit in enumerate(text.split(".")):
            for c in suit:
                example[s * 13 + RANKS.index(c)] = hand
    deals = [example]
    while len(deals) < 16:
        d = [c // 13 for c in range(52)]
        rng.shuffle(d)
        deals.append(d)

    with open("sixteen.ksv", "w", newline="") as f:
        f.write(store_text(deals, rng, "\n"))

    styles = ["plain", "lower", "dash", "plain"]
    out = ['% PBN 2.1', '[Event "Club night"]', '[Site "Hall"]', '']
    for b, d in enumerate(deals, 1):
        dealer = (b - 1) % 4
        out += ['[Board "%d"]' % b, '[Dealer "%s"]' % HANDS[dealer],
                '[Deal "%s"]' % pbn_text(d, dealer, styles[b % 4]), '']
    with open("sixteen.pbn", "w", newline="") as f:
        f.write("\r\n".join(out) + "\r\n")

    forty = []
    while len(forty) < 40:
        d = [c // 13 for c in range(52)]
        rng.shuffle(d)
        forty.append(d)
    with open("forty.ksv", "w", newline="") as f:
        f.write(store_text(forty, rng, "\n"))


if __name__ == "__main__":
    main()
