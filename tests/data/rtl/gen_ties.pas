{ Writes ties.txt, the table of decimal ties that the number formatting tests
  compare against: every value lies exactly half-way between two results (or
  is rounded through such a digit), and Free Pascal's run-time library, an
  independent implementation of the same formatting routines, gives the
  expected text. German separators. Run in this folder:
    fpc -FE/tmp gen_ties.pas && /tmp/gen_ties
  The tests read the committed ties.txt only.
  Left out: fixed-point texts that need more than 15 significant digits
  (Free Pascal keeps the further digits of its 80-bit floats there, where
  the program's formatting, like the old run-time library, rounds to 15
  digits first) and pictures whose rounded value is zero (Free Pascal writes
  "-0" and "0,00" there, the program "0").
  Each line: operation, its argument, the value, the text; separated by tabs.
    G p   FloatToStrF(v, ffGeneral, p, 0)
    E p   FloatToStrF(v, ffExponent, p, 3)
    F d   FloatToStrF(v, ffFixed, 15, d)
    N d   FloatToStrF(v, ffNumber, 15, d)
    S -   FloatToStr(v)
    P pic FormatFloat(pic, v)
    M fmt Format(fmt, [v]) }
program gen_ties;
{$mode objfpc}{$H+}
uses SysUtils;

const
  Values: array[0..33] of string = (
    '0.5', '1.5', '2.5', '-2.5', '0.125', '-0.125', '0.375', '0.625', '0.875',
    '1.25', '12.25', '-12.25', '0.0625', '1234.5', '-1234.5', '999.5', '9.5',
    '99.5', '0.9375', '0.0009765625', '5', '0.03125', '1.0625', '9999.5',
    '562949953421312.5', '-562949953421312.5', '281474976710656.5',
    '999999999999999.5', '1125899906842624.25', '123456.5', '0.25', '7.5',
    '-0.5', '2251799813685248.5');
  GPrec: array[0..4] of Integer = (1, 2, 3, 4, 15);
  EPrec: array[0..3] of Integer = (1, 2, 3, 4);
  Decimals: array[0..3] of Integer = (0, 1, 2, 3);
  Pictures: array[0..6] of string = ('0', '0.0', '0.00', '#,##0.0', '0.0E+00', '0.##', '#,##0');
  { decimals of each picture; -1 for scientific pictures }
  PictureDecimals: array[0..6] of Integer = (0, 1, 2, 1, -1, 2, 0);
  Formats: array[0..7] of string = ('%.0e', '%.1e', '%.4g', '%.2g', '%.1f', '%.0f', '%.2n', '%.3e');
  FormatDecimals: array[0..7] of Integer = (-1, -1, -1, -1, 1, 0, 2, -1);

var
  fs: TFormatSettings;
  f: TextFile;
  i, k: Integer;
  v: Double;
  code: Integer;

{ Whether a fixed-point text of v with Decimals places stays within 15
  significant digits. }
function FitsFixed(v: Double; Decimals: Integer): Boolean;
begin
  FitsFixed := Length(IntToStr(Trunc(Abs(v)))) + Decimals <= 15;
end;

{ Whether v rounds to zero at Decimals places. }
function RoundsToZero(v: Double; Decimals: Integer): Boolean;
var
  half: Double;
  k: Integer;
begin
  half := 0.5;
  for k := 1 to Decimals do
    half := half / 10;
  RoundsToZero := Abs(v) < half;
end;

procedure Line(const Op, Arg, Value, Text: string);
begin
  WriteLn(f, Op, #9, Arg, #9, Value, #9, Text);
end;

begin
  fs := DefaultFormatSettings;
  fs.DecimalSeparator := ',';
  fs.ThousandSeparator := '.';
  AssignFile(f, 'ties.txt');
  Rewrite(f);
  for i := Low(Values) to High(Values) do
  begin
    Val(Values[i], v, code);
    if code <> 0 then
      Halt(1);
    for k := Low(GPrec) to High(GPrec) do
      Line('G', IntToStr(GPrec[k]), Values[i], FloatToStrF(v, ffGeneral, GPrec[k], 0, fs));
    for k := Low(EPrec) to High(EPrec) do
      Line('E', IntToStr(EPrec[k]), Values[i], FloatToStrF(v, ffExponent, EPrec[k], 3, fs));
    for k := Low(Decimals) to High(Decimals) do
      if FitsFixed(v, Decimals[k]) then
      begin
        Line('F', IntToStr(Decimals[k]), Values[i], FloatToStrF(v, ffFixed, 15, Decimals[k], fs));
        Line('N', IntToStr(Decimals[k]), Values[i], FloatToStrF(v, ffNumber, 15, Decimals[k], fs));
      end;
    Line('S', '-', Values[i], FloatToStr(v, fs));
    for k := Low(Pictures) to High(Pictures) do
      if (PictureDecimals[k] < 0)
         or (FitsFixed(v, PictureDecimals[k]) and not RoundsToZero(v, PictureDecimals[k])) then
        Line('P', Pictures[k], Values[i], FormatFloat(Pictures[k], v, fs));
    for k := Low(Formats) to High(Formats) do
      if (FormatDecimals[k] < 0) or FitsFixed(v, FormatDecimals[k]) then
        Line('M', Formats[k], Values[i], Format(Formats[k], [v], fs));
  end;
  CloseFile(f);
end.
