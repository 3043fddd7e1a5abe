// Prints the text of a PDF as pdf.js or PDFium gives it, page by page:
//
//   node extract.mjs pdfjs <file.pdf>
//   node extract.mjs pdfium <file.pdf>
//
// pdf.js: the items of getTextContent joined as Firefox's find bar joins
// them, a line break after each item that ends a line. PDFium: each page's
// getText, as Chrome's search reads it.
import { readFile } from "node:fs/promises";

async function pdfjsText(data) {
    const pdfjs = await import("pdfjs-dist/legacy/build/pdf.mjs");
    const document = await pdfjs.getDocument({ data, verbosity: 0 }).promise;
    const pages = [];
    for (let number = 1; number <= document.numPages; ++number) {
        const page = await document.getPage(number);
        const content = await page.getTextContent();
        pages.push(content.items.map((item) => item.str + (item.hasEOL ? "\n" : "")).join(""));
    }
    await document.destroy();
    return pages.join("\n");
}

async function pdfiumText(data) {
    const { PDFiumLibrary } = await import("@hyzyla/pdfium");
    const library = await PDFiumLibrary.init();
    const document = await library.loadDocument(data);
    const pages = [];
    for (const page of document.pages()) {
        pages.push(page.getText());
    }
    document.destroy();
    library.destroy();
    return pages.join("\n");
}

const [engine, path] = process.argv.slice(2);
const engines = { pdfjs: pdfjsText, pdfium: pdfiumText };
if (!engines[engine] || !path) {
    console.error("usage: node extract.mjs pdfjs|pdfium <file.pdf>");
    process.exit(2);
}
const data = new Uint8Array(await readFile(path));
process.stdout.write(await engines[engine](data));
