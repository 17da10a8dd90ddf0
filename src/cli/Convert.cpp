#include "cli/Convert.h"

#include "common/FileUtil.h"
#include "common/Limits.h"
#include "document/HtmlRender.h"
#include "document/ListingModel.h"
#include "document/RtfReader.h"
#include "engine/ProgramArea.h"
#include "import/Catalogue.h"
#include "import/Import.h"

namespace listorama {

namespace {

// Where line `number` (over all paragraphs, from 0) of `document` begins.
TextPosition LinePosition(const ListingDocument& document, std::size_t number) {
  for (std::size_t p = 0; p < document.paragraphs.size(); ++p) {
    const std::vector<Line>& lines = document.paragraphs[p].lines;
    if (number >= lines.size()) {
      number -= lines.size();
      continue;
    }
    std::size_t offset = 0;
    for (std::size_t l = 0; l < number; ++l) offset += lines[l].Length() + 1;
    return {p, offset};
  }
  return {document.paragraphs.size(), 0};
}

// The first line of each page image: every `draw.pageLines` lines, or the PDF's pages.
std::vector<std::size_t> PageStarts(const DrawingLibrary& drawing, const ListingDocument& document,
                                    const DrawSettings& draw,
                                    const std::optional<UdgShapes>& udgShapes) {
  if (draw.pageLines <= 0) return drawing.pageStarts(document, draw.paper, udgShapes);
  std::vector<std::size_t> starts;
  const std::size_t lines = document.LineCount(), step = static_cast<std::size_t>(draw.pageLines);
  for (std::size_t line = 0; line < std::max<std::size_t>(lines, 1); line += step)
    starts.push_back(line);
  return starts;
}

Result<std::string> DrawOutput(ListingState& state, OutputFormat format, const DrawSettings& draw,
                               PageImages* pages) {
  const Result<const DrawingLibrary*> library = LoadDrawingLibrary();
  if (!library) return library.error();
  const DrawingLibrary& drawing = **library;
  if (format == OutputFormat::Pdf && state.options.resizemode)
    SetColumn32(state.options, drawing.pageColumns(draw.paper, state.options.font));
  const ComposedModel model = ComposeListingModel(state, InverseStyle::None, false);
  if (model.rtfSize > kMaxListingSize) return RenderListing(state);
  const ListingDocument& document = model.document;
  std::optional<UdgShapes> udgShapes;
  if (state.options.udgshapes) udgShapes = ProgramUdgShapes(state);
  if (format == OutputFormat::Pdf)
    return drawing.pdf(document, draw.paper, ListingPaper(state), udgShapes);
  const ImageRequest request{format == OutputFormat::Svg, draw.scale, ListingPaper(state),
                             udgShapes};
  // A long listing is drawn as the pages it prints on: one image of it all grew past any
  // sensible size (580 lines are 45 megapixels at the default scale).
  const std::vector<std::size_t> starts = PageStarts(drawing, document, draw, udgShapes);
  if (starts.size() <= 1) return drawing.image(document, request);
  if (!pages)
    return Error{"cannot draw the listing", "",
                 "it takes " + std::to_string(starts.size()) +
                     " page images, which go to files: name them with -o (NAME" +
                     FormatEnding(format) + " gives NAME.p1" + FormatEnding(format) + " ...)"};
  PageImages drawn;
  for (std::size_t page = 0; page < starts.size(); ++page) {
    const TextPosition from = LinePosition(document, starts[page]);
    const TextPosition to = page + 1 < starts.size() ? LinePosition(document, starts[page + 1])
                                                     : TextPosition{document.paragraphs.size(), 0};
    Result<std::string> image = drawing.image(SliceDocument(document, from, to), request);
    if (!image)
      return Error{image.error().what, image.error().path,
                   "page " + std::to_string(page + 1) + ": " + image.error().reason};
    drawn.push_back(std::move(*image));
  }
  *pages = std::move(drawn);
  return std::string();
}

}  // namespace

Result<std::string> RenderOutput(ListingState& state, OutputFormat format, const std::string& title,
                                 const ProgramLabel& label, std::optional<InverseStyle> inverse,
                                 const DrawSettings& draw, bool blink, PageImages* pages) {
  if (IsDrawnFormat(format)) return DrawOutput(state, format, draw, pages);
  return RenderWrittenOutput(state, format, title, label, inverse, blink);
}

namespace {

// RenderOutput into `sink`, giving the listing's size.
Result<std::size_t> RenderOutputInto(ListingState& state, const ConvertSettings& settings,
                                     const std::string& title, const ProgramLabel& label,
                                     PieceSink& sink) {
  if (settings.format == OutputFormat::Html) {
    std::size_t rtfSize = 0;
    const std::size_t size = ListingHtml(state, ListingPage(state, title), sink, rtfSize);
    if (rtfSize <= kMaxListingSize) return size;
    sink.Restart();  // a page of a listing cut off is none
    return rtfSize;
  }
  const Result<std::string> whole = RenderOutput(state, settings.format, title, label,
                                                 settings.inverse, settings.draw, settings.blink);
  if (!whole) return whole.error();
  sink.Write(*whole);
  return whole->size();
}

// The catalogue's problems, each naming `input`, into `problems` when given.
void AddProblems(const std::string& input, const ProgramList& list,
                 std::vector<std::string>* problems) {
  if (!problems) return;
  for (const std::string& problem : list.problems) problems->push_back(input + ": " + problem);
}

// "game.tap › block 3: damaged (checksum mismatch)".
std::string DamageOf(const std::string& input, const ProgramInfo& info) {
  const std::string source = SourceText(info);
  return input + (source.empty() ? "" : " \u203A " + source) + ": damaged (" + info.damage + ")";
}

// A listing that stopped at a line numbered above 9999 while the program goes on, said
// into `problems` when given: "game.tap: the program goes on at line 12679; ...".
void AddGoesOn(const std::string& where, const ListingState& state,
               std::vector<std::string>* problems) {
  // The document holds the engine's one line for an empty program and for system variables
  // that frame none alike; what it stands for is told here.
  if (const std::string area = ProgramAreaProblem(state.memoryImage, state.machineKind);
      problems && !area.empty())
    problems->push_back(where + ": " + area);
  if (problems && state.decoderState.goesOnAt)
    problems->push_back(where + ": the program goes on at line " +
                        std::to_string(*state.decoderState.goesOnAt) + "; --all-lines lists it");
}

// BASIC text of a dialect zmakebas has no words for, said into `problems` when given: the
// text gives the bytes back, but its keywords read as graphics and signs.
void AddBasicTextNote(const std::string& where, OutputFormat format, const ListingState& state,
                      std::vector<std::string>* problems) {
  if (format != OutputFormat::Bas || !problems) return;
  if (const std::string note = BasicTextDialectNote(state); !note.empty())
    problems->push_back(where + ": " + note);
}

// The programs of `input`: those of a program file, or the one of a raw memory image; with
// their bytes as `request` asks.
Result<ProgramList> ProgramsOf(const std::string& input, const ConvertSettings& settings,
                               const CatalogueRequest& request) {
  if (settings.rawImage == MachineKind::None) {
    Result<OpenedFile> opened = OpenProgramFile(input, request);
    if (!opened) return opened.error();
    return std::move(opened->list);
  }
  const Result<std::string> bytes = ReadWholeFile(input, kMemoryImageSize);
  if (!bytes) return bytes.error();
  if (bytes->empty()) return Error{kCannotRead, input, std::string(kFileEmpty)};
  Program raw;
  raw.info.kind = settings.rawImage;
  raw.bytes.assign(bytes->begin(), bytes->end());
  if (request.each) request.each(1, raw);
  ProgramList list;
  list.programs.push_back(std::move(raw));
  return list;
}

// `state` with the options and palette of `settings`, listing a program of `model`.
void SetUpState(const ConvertSettings& settings, MachineModel model, ListingState& state) {
  state.options = settings.setup.options;
  state.outputPalette = settings.setup.palette;
  state.machineClass = ClassOfModel(model);
  state.carrier = Carrier::Other;  // a snapshot's; LoadState sets a catalogued program's
}

// `state` holding `program`, with the options and palette of `settings`.
void LoadState(const Program& program, const ConvertSettings& settings, ListingState& state) {
  PlaceProgram(program, state.memoryImage, state.machineKind);
  SetUpState(settings, program.info.model, state);
  state.carrier = program.info.carrier;
}

ProgramLabel LabelOf(const Program& program) {
  return ProgramLabel{program.info.name, program.info.autostart};
}

// A listing's failure, or its size beyond kMaxListingSize, as a failure to list `input`.
Status CheckListed(const std::string& input, const Error* failure, std::size_t size) {
  if (failure) return Error{failure->what, input, failure->reason};
  if (size > kMaxListingSize)
    return Error{
        "cannot list", input,
        "the listing would be larger than " + std::to_string(kMaxListingSize >> 20) + " MiB"};
  return {};
}

// The listing of the program loaded into `state`, labelled `label`.
Result<std::string> ListLoaded(const std::string& input, const ProgramLabel& label,
                               const ConvertSettings& settings, ListingState& state,
                               PageImages* pages) {
  Result<std::string> output =
      RenderOutput(state, settings.format, std::string(NameOf(input)), label, settings.inverse,
                   settings.draw, settings.blink, pages);
  if (Status listed =
          CheckListed(input, output ? nullptr : &output.error(), output ? output->size() : 0);
      !listed)
    return listed.error();
  return output;
}

Result<std::string> ListProgram(const std::string& input, const Program& program,
                                const ConvertSettings& settings, ListingState& state,
                                PageImages* pages) {
  LoadState(program, settings, state);
  return ListLoaded(input, LabelOf(program), settings, state, pages);
}

// Program `number` of the `count` in `input`, or the failure to find it there.
Status CheckNumber(const std::string& input, std::size_t count, const ConvertSettings& settings) {
  const std::size_t n = settings.program.number;
  if (n < 1 || n > count)
    return Error{"no program " + std::to_string(n) + " in", input,
                 "it holds " + std::to_string(count) + (count == 1 ? " program" : " programs")};
  return {};
}

// The chosen program of `list`, read from `input`; `damage` as ConvertProgram gives it.
Result<const Program*> ChosenProgram(const std::string& input, const ProgramList& list,
                                     const ConvertSettings& settings, std::string* damage) {
  if (Status found = CheckNumber(input, list.programs.size(), settings); !found)
    return found.error();
  const Program& program = list.programs[settings.program.number - 1];
  const ProgramInfo& info = program.info;
  if (damage && info.damaged()) *damage = DamageOf(input, info);
  return &program;
}

// `state` holding the chosen program of `input`, with the options and palette of
// `settings`; gives the program's label. A snapshot goes straight from the file's bytes into
// the state's image.
Result<ProgramLabel> LoadChosenProgram(const std::string& input, const ConvertSettings& settings,
                                       ListingState& state, std::string* damage,
                                       std::vector<std::string>* problems) {
  ProgramList list;
  if (settings.rawImage == MachineKind::None) {
    // Only the chosen program's bytes are kept: an archive may hold thousands.
    Result<OpenedFile> opened = OpenProgramFile(input, state.memoryImage, state.machineKind,
                                                CatalogueRequest::One(settings.program.number));
    if (!opened) return opened.error();
    AddProblems(input, opened->list, problems);
    if (opened->placed) {
      // A snapshot holds one program, with neither name nor LINE, and is never damaged.
      if (Status found = CheckNumber(input, 1, settings); !found) return found.error();
      SetUpState(settings, *opened->placed, state);
      return ProgramLabel{};
    }
    list = std::move(opened->list);
  } else {
    Result<ProgramList> raw = ProgramsOf(input, settings, {});
    if (!raw) return raw.error();
    list = std::move(*raw);
  }
  const Result<const Program*> program = ChosenProgram(input, list, settings, damage);
  if (!program) return program.error();
  LoadState(**program, settings, state);
  return LabelOf(**program);
}

}  // namespace

Result<std::string> ConvertProgram(const std::string& input, const ConvertSettings& settings,
                                   ListingState& state, std::string* damage,
                                   std::vector<std::string>* problems, PageImages* pages) {
  const Result<ProgramLabel> label = LoadChosenProgram(input, settings, state, damage, problems);
  if (!label) return label.error();
  Result<std::string> output = ListLoaded(input, *label, settings, state, pages);
  if (output) {
    AddGoesOn(input, state, problems);
    AddBasicTextNote(input, settings.format, state, problems);
  }
  return output;
}

Result<std::size_t> ConvertProgram(const std::string& input, const ConvertSettings& settings,
                                   ListingState& state, PieceSink& sink, std::string* damage,
                                   std::vector<std::string>* problems) {
  const Result<ProgramLabel> label = LoadChosenProgram(input, settings, state, damage, problems);
  if (!label) return label.error();
  const Result<std::size_t> size =
      RenderOutputInto(state, settings, std::string(NameOf(input)), *label, sink);
  if (Status listed = CheckListed(input, size ? nullptr : &size.error(), size ? *size : 0); !listed)
    return listed.error();
  AddGoesOn(input, state, problems);
  AddBasicTextNote(input, settings.format, state, problems);
  return size;
}

Status ConvertEachProgram(
    const std::string& input, const ConvertSettings& settings,
    const std::function<Status(std::size_t number, std::size_t page, const std::string&)>& each,
    std::vector<std::string>* problems) {
  // Each program is listed as it is read and its bytes dropped, so a tape or archive of
  // thousands holds one at a time; after a failure the rest are only counted.
  ListingState state;
  Status failed;
  CatalogueRequest request;
  request.each = [&](std::size_t number, const Program& program) {
    if (!failed) return;
    ResetKeepingImage(state);  // placing the program clears the image
    PageImages pages;
    const Result<std::string> output = ListProgram(input, program, settings, state, &pages);
    if (!output) {
      failed = output.error();
      return;
    }
    if (problems && program.info.damaged())
      problems->push_back(DamageOf(input, program.info) + std::string(kListedAsFarAsItGoes));
    const std::string source = SourceText(program.info);
    const std::string where = input + (source.empty() ? "" : " \u203A " + source);
    AddGoesOn(where, state, problems);
    AddBasicTextNote(where, settings.format, state, problems);
    if (pages.empty()) {
      if (Status handed = each(number, 0, *output); !handed) failed = handed;
      return;
    }
    for (std::size_t page = 0; page < pages.size() && failed; ++page)
      if (Status handed = each(number, page + 1, pages[page]); !handed) failed = handed;
  };
  const Result<ProgramList> list = ProgramsOf(input, settings, request);
  if (!list) return list.error();
  AddProblems(input, *list, problems);
  return failed;
}

std::string NumberedOutputName(const std::string& output, std::size_t number) {
  const std::size_t from = output.size() - NameOf(output).size();
  std::size_t dot = output.rfind('.');
  if (dot == std::string::npos || dot <= from) dot = output.size();
  return output.substr(0, dot) + "." + std::to_string(number) + output.substr(dot);
}

std::string PageOutputName(const std::string& output, std::size_t page) {
  const std::size_t from = output.size() - NameOf(output).size();
  std::size_t dot = output.rfind('.');
  if (dot == std::string::npos || dot <= from) dot = output.size();
  return output.substr(0, dot) + ".p" + std::to_string(page) + output.substr(dot);
}

}  // namespace listorama
