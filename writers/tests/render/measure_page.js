// Measures the laid-out hand-record page from inside the renderer and appends what it found as
// one line of text: "LAYOUT CHECK OK" or "LAYOUT CHECK FAULT" followed by each fault. Text and
// generated content (card letters, suit symbols, labels) are measured through the boxes that
// hold them. Plain ES5: the renderer's JavaScript is old.
(function () {
    var slack = 0.5; // rounding of the layout, in CSS pixels
    function rectOf(r) { return { l: r.left, t: r.top, r: r.right, b: r.bottom }; }
    function union(a, b) {
        if (!a) return b;
        if (!b) return a;
        return { l: Math.min(a.l, b.l), t: Math.min(a.t, b.t), r: Math.max(a.r, b.r),
                 b: Math.max(a.b, b.b) };
    }
    function inside(a, b) {
        return a.l >= b.l - slack && a.t >= b.t - slack && a.r <= b.r + slack &&
               a.b <= b.b + slack;
    }
    function meets(a, b) {
        return a.l < b.r - slack && b.l < a.r - slack && a.t < b.b - slack && b.t < a.b - slack;
    }
    function show(a) {
        return "[" + Math.round(a.l) + "," + Math.round(a.t) + "," + Math.round(a.r) + "," +
               Math.round(a.b) + "]";
    }
    // Every piece of ink under el: text runs, inline boxes, and empty floated boxes (suit
    // symbols and table heads, which show only generated content). An empty block in the flow
    // is a void suit: it holds nothing to see.
    function inkPieces(el) {
        var pieces = [];
        var walker = document.createTreeWalker(el, NodeFilter.SHOW_ALL, null, false);
        var node = walker.currentNode;
        while (node) {
            if (node.nodeType === 3 && /\S/.test(node.nodeValue)) {
                var range = document.createRange();
                range.selectNodeContents(node);
                pieces.push(rectOf(range.getBoundingClientRect()));
            } else if (node.nodeType === 1 && node !== el) {
                var style = window.getComputedStyle(node, null);
                var inline = style.display === "inline" || style.display === "inline-block";
                var floated = style.getPropertyValue("float") !== "none";
                if ((inline || (floated && !node.firstChild)) && node.tagName !== "BR")
                    pieces.push(rectOf(node.getBoundingClientRect()));
            }
            node = walker.nextNode();
        }
        return pieces;
    }
    function inkOf(el) {
        var pieces = inkPieces(el), all = null;
        for (var i = 0; i < pieces.length; ++i)
            if (pieces[i].r > pieces[i].l && pieces[i].b > pieces[i].t)
                all = union(all, pieces[i]);
        return all;
    }
    var faults = [];
    var pages = document.querySelectorAll("div.pagebox");
    for (var p = 0; p < pages.length; ++p) {
        var title = pages[p].querySelector("div.title");
        var titleBox = rectOf(title.getBoundingClientRect());
        var lines = title.querySelectorAll("p"), inks = [];
        for (var k = 0; k < lines.length; ++k) {
            inks.push(inkOf(lines[k]));
            if (!inks[k] || !inside(inks[k], titleBox))
                faults.push("page " + (p + 1) + " heading line " + (k + 1) + " outside its box");
            for (var m = 0; m < k; ++m)
                if (inks[k] && inks[m] && meets(inks[k], inks[m]))
                    faults.push("page " + (p + 1) + " heading lines " + (m + 1) + " and " +
                                (k + 1) + " overlap");
        }
    }
    var parts = ["boardno", "northbox", "westbox", "eastbox", "southbox", "dealvulbox",
                 "pointsbox", "ddbox"];
    var deals = document.querySelectorAll("div[class^='dealbox']");
    for (var d = 0; d < deals.length; ++d) {
        var area = rectOf(deals[d].getBoundingClientRect());
        var board = deals[d].querySelector(".boardno").textContent;
        var found = [];
        for (var q = 0; q < parts.length; ++q) {
            var el = deals[d].querySelector("." + parts[q]);
            if (!el) continue;
            var pieces = inkPieces(el), ink = null;
            for (var i = 0; i < pieces.length; ++i) {
                if (!(pieces[i].r > pieces[i].l && pieces[i].b > pieces[i].t)) continue;
                ink = union(ink, pieces[i]);
                if (!inside(pieces[i], area))
                    faults.push("board " + board + " " + parts[q] + " " + show(pieces[i]) +
                                " outside the deal box " + show(area));
            }
            if (parts[q].slice(-3) === "box" && parts[q] !== "dealvulbox" &&
                parts[q] !== "pointsbox" && parts[q] !== "ddbox") {
                var cards = el.querySelectorAll(".rank");
                for (var c = 0; c < cards.length; ++c) {
                    var cardBox = rectOf(cards[c].getBoundingClientRect());
                    if (!(cardBox.r > cardBox.l))
                        faults.push("board " + board + " " + parts[q] + " card " + (c + 1) +
                                    " not drawn");
                }
            }
            if (!ink) continue;
            for (var f = 0; f < found.length; ++f)
                if (meets(ink, found[f].ink))
                    faults.push("board " + board + " " + parts[q] + " " + show(ink) +
                                " overlaps " + found[f].name + " " + show(found[f].ink));
            found.push({ name: parts[q], ink: ink });
        }
    }
    var report = document.createElement("p");
    report.className = "layoutcheck";
    report.textContent = faults.length ? "LAYOUT CHECK FAULT " + faults.join("; ")
                                       : "LAYOUT CHECK OK " + deals.length + " deals";
    document.body.appendChild(report);
})();
