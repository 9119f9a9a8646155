// The PostScript document's header and prolog: the page procedures, the
// ISO Latin-1 encoding, the text, path, marker, pattern and pixel procedures.
#include <array>
#include <string>

#include "graphics/drivers/drivers.h"
#include "graphics/drivers/ps_writer.h"
#include "runtime/text/ftext.h"

namespace dv {

namespace {

// Glyph names of the codes 160-255.
constexpr std::array<const char*, 96> kUpperHalf = {
    "space",       "exclamdown",  "cent",          "sterling",     "currency",      "yen",           "brokenbar",
    "section",     "dieresis",    "copyright",     "ordfeminine",  "guillemotleft", "logicalnot",    "hyphen",
    "registered",  "macron",      "degree",        "plusminus",    "twosuperior",   "threesuperior", "acute",
    "mu",          "paragraph",   "bullet",        "cedilla",      "onesuperior",   "ordmasculine",  "guillemotright",
    "onequarter",  "onehalf",     "threequarters", "questiondown", "Agrave",        "Aacute",        "Acircumflex",
    "Atilde",      "Adieresis",   "Aring",         "AE",           "Ccedilla",      "Egrave",        "Eacute",
    "Ecircumflex", "Edieresis",   "Igrave",        "Iacute",       "Icircumflex",   "Idieresis",     "Eth",
    "Ntilde",      "Ograve",      "Oacute",        "Ocircumflex",  "Otilde",        "Odieresis",     "multiply",
    "Oslash",      "Ugrave",      "Uacute",        "Ucircumflex",  "Udieresis",     "Yacute",        "Thorn",
    "germandbls",  "agrave",      "aacute",        "acircumflex",  "atilde",        "adieresis",     "aring",
    "ae",          "ccedilla",    "egrave",        "eacute",       "ecircumflex",   "edieresis",     "igrave",
    "iacute",      "icircumflex", "idieresis",     "eth",          "ntilde",        "ograve",        "oacute",
    "ocircumflex", "otilde",      "odieresis",     "divide",       "oslash",        "ugrave",        "uacute",
    "ucircumflex", "udieresis",   "yacute",        "thorn",        "ydieresis",
};

// Glyph names of the codes 32-126 that are not the character itself.
const char* AsciiName(int c) {
  // Indexed by c - 32, so the 33 names must stay in code order from 32 to 64: code 48 reads entry
  // 16, "zero".
  static const char* const kPunct[] = {
      "space",      "exclam",   "quotedbl", "numbersign", "dollar",   "percent", "ampersand", "quoteright", "parenleft",
      "parenright", "asterisk", "plus",     "comma",      "hyphen",   "period",  "slash",     "zero",       "one",
      "two",        "three",    "four",     "five",       "six",      "seven",   "eight",     "nine",       "colon",
      "semicolon",  "less",     "equal",    "greater",    "question", "at"};
  if (c >= 32 && c <= 64) return kPunct[c - 32];
  // Letters reach the default, and the null tells WriteEncoding that the character is its own
  // glyph name: 65 becomes "/A".
  switch (c) {
    case 91: return "bracketleft";
    case 92: return "backslash";
    case 93: return "bracketright";
    case 94: return "asciicircum";
    case 95: return "underscore";
    case 96: return "quoteleft";
    case 123: return "braceleft";
    case 124: return "bar";
    case 125: return "braceright";
    case 126: return "asciitilde";
    default: return nullptr;
  }
}

// Writes NAMES as "/name" words on lines of at most 75 characters.
class NameLines {
 public:
  // Only a reference is kept, so the writer must outlive this object. The line length is read from
  // the writer, so text written by other calls counts too.
  explicit NameLines(PsWriter& w) : w_(w) {}
  void Add(const std::string& word) {
    // The 1 stands for the space before the word. At length 70 a word of 4 ends at 75 and stays,
    // while one of 5 would reach 76 and starts a new line. A word is never split, even one longer
    // than 75.
    if (w_.line() > 0 && w_.line() + 1 + static_cast<int>(word.size()) > 75) w_.LineEnd();
    if (w_.line() > 0) w_.Char(' ');
    w_.Text(word);
  }

 private:
  PsWriter& w_;
};

// Writes the array that Cfont installs as a font's encoding. An encoding needs exactly 256 names,
// and the parts add up to that: 32 fillers, 95 for codes 32-126, 1 for 127, 11 accents, 21 fillers
// and 96 from kUpperHalf. A name added to one part must be taken from a filler, or the later codes
// shift.
void WriteEncoding(PsWriter& w) {
  w.Line("/ISO-Latin-1 [");
  NameLines n(w);
  n.Add("32 {/.notdef} repeat");
  for (int c = 32; c <= 126; ++c) {
    const char* name = AsciiName(c);
    n.Add(name ? std::string("/") + name : std::string("/") + static_cast<char>(c));
  }
  n.Add("/.notdef");
  // These take codes 128-138, and the 21 fillers after them lead up to 159, just before
  // kUpperHalf.
  for (const char* name : {"dotlessi", "dieresis", "ring", "grave", "acute", "circumflex", "tilde", "macron", "breve",
                           "dotaccent", "cedilla"})
    n.Add(std::string("/") + name);
  n.Add("21 {/.notdef} repeat");
  for (const char* name : kUpperHalf) n.Add(std::string("/") + name);
  n.Add("] def");
  w.LineEnd();
}

// The procedures that are the same in both modes, up to the pattern
// dictionary.
constexpr const char* kTextProcedures[] = {
    "/Fdict 20 dict def/FdB{Fdict begin}def Fdict/Gfont 20 array put",
    "/Sfont{FdB Gfont exch get findfont exch makefont setfont end}def",
    "/FcP{/Fnd exch def{1 index /FID ne{Fnd 3 1 roll put}{pop pop}ifelse}forall",
    "Fnd /FontName Fnew put}def",
    "/Cfont{FdB /Fnum exch def /Fnew exch def findfont dup maxlength dict FcP",
    "Fnd /Encoding ISO-Latin-1 put Gfont Fnum Fnew put",
    "Fnew Fnd definefont pop end}def",
    "/MfO{FdB /Fbas exch def /Fnum exch def /Fnew exch def",
    "Gfont Fbas get findfont dup maxlength 1 add dict FcP",
    "Fnd /PaintType 2 put Fnd /StrokeWidth 50 put Fnd /UniqueID",
    "Fnd /UniqueID known{Fnd /UniqueID get 1 add}{1}ifelse put",
    "Gfont Fnum Fnew put Fnew Fnd definefont pop end}def",
    "/NxtP{currentpoint /ynxt exch def /xnxt exch def grestore}def",
    "/GtX{moveto gsave rotate show NxtP}def",
    "/GaX{moveto gsave rotate 0 exch ashow NxtP}def",
    "/Gtx2{gsave rotate xnxt ynxt moveto rotate show NxtP}def",
    "/Gax2{gsave rotate xnxt ynxt moveto rotate 0 exch ashow NxtP}def",
    "/GtxJ{moveto /XjF exch def gsave rotate dup stringwidth pop XjF mul",
    "neg 0 rmoveto show grestore}def",
    "/GaxJ{moveto /XjF exch def /XoF exch def gsave rotate dup stringwidth",
    "pop XoF add XjF mul neg 0 rmoveto 0 exch ashow grestore}def",
    "/SlW{setlinewidth}def/SlC{setlinecap}def/SmL{setmiterlimit}def",
};

// The strings form one token stream, and a procedure may run across several, so their order
// matters. Ldef takes a line type and a length Lz; Lpos raises negative gaps to 0 because setdash
// rejects them. With Lw 2 and Lz 10, type 3 gives [2 8] and type 5 gives [10 4 2 4]. ClP leaves a
// gsave and Pdict open, which Fpdf or Fudf must close.
constexpr const char* kPathProcedures[] = {
    "/SlJ{setlinejoin}def/Lt1{[] 0 setdash}def",
    "/Lpos{dup 0 lt{pop 0}if}def",
    "/Ldef{/Lz exch def /Lt exch def currentlinewidth /Lw exch def",
    "Lt 3 eq{[Lw Lz Lw sub Lpos]}{Lt 4 eq{[Lz]}{Lt 5 eq{[Lz Lz Lw sub 2 div Lpos",
    "Lw Lz Lw sub 2 div Lpos]}{Lt 7 eq{/Lg Lz Lw 2 mul sub 3 div Lpos def",
    "[Lz Lg Lw Lg Lw Lg]}{Lt 8 eq{[Lz 2 div Lz 4 div Lz 2 div Lz 3 mul 4 div]}",
    "{[Lz 1.5 mul Lz 0.5 mul]}ifelse}ifelse}ifelse}ifelse}ifelse 0 setdash}def",
    "/VxS{newpath moveto}def",
    "/VxV{{rlineto}repeat 1 eq{stroke}if}def",
    "/VxP{{rlineto}repeat 1 eq{closepath eofill}if}def",
    "/VxR{rmoveto{rlineto}repeat 1 eq{stroke}if}def",
    "/Vx2{{rmoveto 0 0 rlineto}repeat stroke}def",
    "/VxE{stroke}def",
    "/GcA{1 eq{newpath}if 0 eq{arc}{arcn}ifelse}def",
    "/MkP{0 -2 moveto 0 2 lineto -2 0 moveto 2 0 lineto}def",
    "/MkX{-2 -2 moveto 2 2 lineto -2 2 moveto 2 -2 lineto}def",
    "/Mark{gsave [] 0 setdash translate 2 div dup scale 0.2 setlinewidth",
    "newpath dup 0 eq{1 setlinecap 2.0 setlinewidth 0 0 moveto 0 0 lineto}if",
    "dup 1 eq{-2 -2 moveto 2 -2 lineto 0 2 lineto closepath}if",
    "dup 2 eq{-2 2 moveto 2 2 lineto 0 -2 lineto closepath}if",
    "dup 3 eq{MkP}if dup 4 eq{MkX}if",
    "dup 5 eq{-2 -2 moveto 2 -2 lineto 2 2 lineto -2 2 lineto closepath}if",
    "dup 6 eq{0 -2 moveto 2 0 lineto 0 2 lineto -2 0 lineto closepath}if",
    "dup 7 eq{-1 -2 moveto 1 -2 lineto 2 -1 lineto 2 1 lineto 1 2 lineto",
    "-1 2 lineto -2 1 lineto -2 -1 lineto closepath}if",
    "7 gt{MkP MkX}if stroke grestore}def",
    "/Pdict 32 dict def/PdB{Pdict begin}def",
    "/ClP{closepath gsave eoclip PdB}def",
};

// Entries 12-23 are placeholders that WritePatterns does not read: it writes the complements of
// entries 0-11 in their place. The last two are used as they stand.
constexpr const char* kPatterns[26] = {"77afddaf77ffddff",
                                       "0777777707fffdff",
                                       "efd7bb6dbbd7effe",
                                       "70afdfaf70777777",
                                       "f7f7c1dd1cddc1f7",
                                       "e3ddbe7f7f7fbedd",
                                       "e7dbbd7ee7dbbd7e",
                                       "77bbddeeeeddbb77",
                                       "e0eeeeee0eeeeeee",
                                       "007f7f7f00f7f7f7",
                                       "eef5fbf7efdfbf5f",
                                       "77afdfeff7fbfdfa",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "0000000000000000",
                                       "ffffffffffffffff"};

// Inverts a pattern digit by digit, so "7a" becomes "85". The input must be lower-case
// hexadecimal: an upper-case letter would give an index outside kDigits.
std::string Complement(const char* hex) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(hex);
  for (char& c : s) {
    const int v = c <= '9' ? c - '0' : c - 'a' + 10;
    c = kDigits[15 - v];
  }
  return s;
}

// Writes Ppat, the array of pattern strings from which Fpdf picks by index. Changing the order
// here changes what existing pattern numbers draw.
void WritePatterns(PsWriter& w) {
  NameLines n(w);
  n.Add("/Ppat [");
  for (int i = 0; i < 26; ++i) {
    // Entry 12 is the complement of entry 0 and entry 23 that of entry 11.
    const std::string hex = i >= 12 && i < 24 ? Complement(kPatterns[i - 12]) : std::string(kPatterns[i]);
    // A bracketed pattern is 18 characters long, so a full line holds four: 4 * 18 plus 3 spaces
    // is exactly 75.
    n.Add("<" + hex + ">");
  }
  n.Add("] def");
  w.LineEnd();
}

}  // namespace

// Writes everything before the first page. Names inside a PostScript procedure are looked up when
// it runs, so procedures may refer to later ones, but tokens executed at once need their
// definitions written first. The colour choice must match the body's, because both modes define
// the same names with different operands.
void WritePsProlog(PsWriter& w, const PsDocument& doc) {
  // One field serves the three VXCRTX calls, so each header line is built from its first n
  // characters before the next call reuses it.
  FField text(24);
  int n = 0;
  w.Line("%!PS-Adobe-2.0 EPSF-1.2");
  w.Line("%%Title: VRAX-F PostScript file");
  VXCRTX(1, text.text(), n);
  w.Line("%%Creator: " + std::string(text.str().substr(0, static_cast<size_t>(n))));
  VXCRTX(5, text.text(), n);
  w.Line("%%CreationDate: " + std::string(text.str().substr(0, static_cast<size_t>(n))));
  VXCRTX(2, text.text(), n);
  w.Line("%%For: " + std::string(text.str().substr(0, static_cast<size_t>(n))));
  // The page count and the bounding box are not known yet; "(atend)" promises them in the trailer.
  w.Line("%%Pages: (atend)");
  w.Line("%%BoundingBox: (atend)");
  w.Line("%%EndComments");
  // Vx$Ps keeps the state from before the prolog. Both names go into the dictionary that is
  // current here, outside Vx$Dict, so Vx$Sta can be found while Vx$Dict is closed.
  w.Line("save/Vx$Ps exch def/Vx$Sta{Vx$Dict begin}def");
  w.Line("/Vx$Dict 52 dict def Vx$Dict begin/Vx$End{end}def");
  w.Text("/PgSta{/vxag save def ");
  w.Int(doc.x0);
  // Turning by -90 makes x run down the paper and y to the right, so the landscape origin has to
  // start at the top: with the defaults, 25 + 791 = 816. Int adds the space that separates the
  // numbers from the next word.
  w.Int(doc.landscape ? doc.y0 + doc.lw : doc.y0);
  w.Text(doc.landscape ? "translate -90 rotate" : "translate");
  // The line end also separates tokens; without it "rotate" and "0.24" would run together.
  w.LineEnd();
  // At 72 points to the inch, a scale of 0.24 makes one drawing unit 1/300 inch. PgEnd returns to
  // the save made by PgSta, which undoes this scale and the translation.
  w.Text("0.24 dup scale}def/PgEnd{vxag restore");
  if (doc.showpage) w.Text(" showpage");
  w.Line("}def");
  WriteEncoding(w);
  for (const char* line : kTextProcedures) w.Line(line);
  // Only one of the two is defined, RGB with three operands or Gv with one.
  w.Line(doc.colour ? "/RGB{setrgbcolor}def" : "/Gv{setgray}def");
  for (const char* line : kPathProcedures) w.Line(line);
  // PdB is executed here, not just defined, so kPathProcedures must come first. Definitions from
  // here to the "end" after UnP go into Pdict. PxR is the size of a device pixel in drawing units:
  // a ratio of 150 gives 2.
  w.Text("PdB/PxR 300 ");
  w.Int(doc.pixel_ratio);
  w.Line("div def");
  WritePatterns(w);
  // Element 3 of PmX is overwritten by Fpdf with the pattern's height. The repeat leaves one new
  // matrix under each of the three names.
  w.Line("/PmX [8 0 0 1 0 0] def/UmX/ImX/SmX 3{matrix def}repeat");
  if (doc.colour) {
    // Urp holds five patterns in three bands: red at 0-4, green at 5-9 and blue at 10-14. Upl
    // keeps one length per pattern, shared by its bands.
    w.Line("/Urp [15{1024 string}repeat]def/Upl 5 array def");
    w.Line("/rpat/gpat/bpat 3{1024 string def}repeat");
    w.Line("/GiM{true 3 colorimage}def");
    // Delivers one sample of one band. A byte of 128 or more sets a repeat count: 131 makes the
    // last value appear three more times. A lower byte is a new value, doubled, and raised by 1
    // above 128, so that 7 bits span 0-255: 100 gives 201 and 127 gives 255.
    w.Line("/Uch{/Ust exch def /Uls exch def /Unc exch def Unc load 1 gt");
    w.Line("{Unc Unc load 1 sub def}{Ucd Ui get /Ui Ui 1 add def dup 128 ge");
    w.Line("{128 sub Unc exch def}{2 mul dup 128 gt{1 add}if Uls exch def}ifelse");
    w.Line("}ifelse Ust Un Uls load put}def");
    // The bands take their bytes in turn from one string, each when its own repeat has run out.
    // The loop ends when the string is used up and no band has repeats left, so the data must give
    // all bands equally many samples, at most 1024.
    w.Line("/UnP{/Ucd exch def /Ui 0 def /Un 0 def");
    w.Line("/ncr/ncg/ncb 3{1 def}repeat/lsr/lsg/lsb 3{0 def}repeat");
    w.Line("{Ui Ucd length ge ncr 1 le and ncg 1 le and ncb 1 le and{exit}if");
    w.Line("/ncr /lsr rpat Uch /ncg /lsg gpat Uch /ncb /lsb bpat Uch");
    w.Line("/Un Un 1 add def}loop rpat 0 Un getinterval gpat 0 Un getinterval");
    w.Line("bpat 0 Un getinterval}def end");
    // Under the named operands lie a repeat count and a position. Each pass draws a tile 8 pixels
    // wide and Fny high, then moves one tile to the right. The closing "end grestore" undoes what
    // ClP opened.
    w.Line("/Fpdf{/Fny exch def /Fib exch def /Fig exch def /Fir exch def");
    w.Line("translate PxR 8 mul PxR Fny mul scale PmX 3 Fny put");
    w.Line("{8 Fny 1 PmX {Ppat Fir get}{Ppat Fig get}{Ppat Fib get} true 3");
    w.Line("colorimage 1 0 translate}repeat end grestore}def");
    // The negative vertical scale makes the rows run downward from the given position. The sources
    // cut the 1024-byte strings back to the stored length.
    w.Line("/Fudf{/Fny exch def /Fnx exch def /Fix exch def translate");
    w.Line("PxR Fnx mul PxR Fny mul neg scale {Fnx Fny 8 [Fnx 0 0 Fny 0 0]");
    w.Line("{Urp Fix get 0 Upl Fix get getinterval}");
    w.Line("{Urp Fix 5 add get 0 Upl Fix get getinterval}");
    w.Line("{Urp Fix 10 add get 0 Upl Fix get getinterval} true 3 colorimage");
    w.Line("1 0 translate}repeat end grestore}def");
    // UnP returns slices of its work strings, which the next call overwrites, so each band is
    // copied before it is stored. Blue is stored first because it lies on top of the stack.
    w.Line("/UdP{PdB pop UnP 4 -1 roll /Uix exch def dup length /Uln exch def");
    w.Line("Upl Uix Uln put dup length string copy Urp exch Uix 10 add exch put");
    w.Line("dup length string copy Urp exch Uix 5 add exch put");
    w.Line("dup length string copy Urp exch Uix exch put end}def");
  } else {
    w.Line("/Urp [5{1024 string}repeat]def/Upl 5 array def/rpat 1024 string def");
    w.Line("/GiM{image}def");
    // The same byte code as in colour, but with one band a plain loop over the bytes is enough,
    // and a repeat is written out at once: 100 then 131 gives four samples of 201.
    w.Line("/UnP{/Ucd exch def /Un 0 def /Ulv 0 def 0 1 Ucd length 1 sub");
    w.Line("{Ucd exch get dup 128 ge{128 sub{rpat Un Ulv put /Un Un 1 add def}");
    w.Line("repeat}{2 mul dup 128 gt{1 add}if /Ulv exch def rpat Un Ulv put");
    w.Line("/Un Un 1 add def}ifelse}for rpat 0 Un getinterval}def end");
    w.Line("/Fpdf{/Fny exch def /Fix exch def translate PxR 8 mul PxR Fny mul");
    w.Line("scale PmX 3 Fny put {8 Fny 1 PmX {Ppat Fix get} image 1 0 translate}");
    w.Line("repeat end grestore}def");
    w.Line("/Fudf{/Fny exch def /Fnx exch def /Fix exch def translate");
    w.Line("PxR Fnx mul PxR Fny mul neg scale {Fnx Fny 8 [Fnx 0 0 Fny 0 0]");
    w.Line("{Urp Fix get 0 Upl Fix get getinterval} image 1 0 translate}repeat");
    w.Line("end grestore}def");
    // The stack holds the pattern index under the unpacked string. The length goes into Upl first,
    // then a copy of the string into Urp, since rpat is used again.
    w.Line("/UdP{PdB pop UnP dup length 2 index exch Upl 3 1 roll put");
    w.Line("dup length string copy Urp 3 1 roll put end}def");
  }
  // PxS and PxE are a pair: the save is stored before Pdict opens, and Pdict closes before the
  // restore.
  w.Line("/PxS{/PwS save def PdB}def/PxE{end PwS restore}def");
  w.Line("/PsS{PxS SmX currentmatrix pop}def");
  // Brings the image data above the width, height, depth and matrix, where GiM expects it: three
  // strings under four operands need 7 4, one string needs 5 4.
  const char* roll = doc.colour ? "7 4 roll" : "5 4 roll";
  // PxW places each row itself and then puts back the matrix that PsS stored in SmX, so rows do
  // not add up their translations. PsS must therefore have run before.
  w.Line("/PxW{/Unx exch def UnP " + std::string(doc.colour ? "5 -2 roll" : "3 1 roll") + " translate");
  w.Line("PxR Unx mul PxR scale Unx 1 8 [Unx 0 0 1 0 0] " + std::string(roll) + " GiM");
  w.Line("SmX setmatrix}def");
  // PhP instead draws a row of the width set by PhS and steps one unit down, so successive rows
  // need no position.
  w.Line("/PhP{UnP Phn 1 8 [Phn 0 0 1 0 0] " + std::string(roll) + " GiM 0 -1 translate}def");
  w.Line("/PhS{PsS /Phn exch def translate scale}def");
  // Closes Vx$Dict, and Vx$Sta opens it again for the pages that follow.
  w.Line("end");
  w.Line("Vx$Sta");
  w.Line("%%EndProlog");
}

}  // namespace dv
