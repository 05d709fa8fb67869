{ Writes the golden files of the typed value stream tests with the component
  stream writer of Free Pascal, an independent writer of the same binary
  encoding. Run in this folder:
    fpc -FE/tmp gen_golden.pas && /tmp/gen_golden
  The tests read the committed .bin files only. }
program gen_golden;
{$mode objfpc}{$H+}
uses Classes, SysUtils, Math;

var
  fs: TFileStream;
  w: TWriter;

procedure Open(const Name: string);
begin
  fs := TFileStream.Create(Name, fmCreate);
  w := TWriter.Create(fs, 1024);
end;

procedure Close;
begin
  w.Free;
  fs.Free;
end;

{ Floats go through a Double so that the extended value is exactly the one
  our writer produces from a double. }
procedure WriteDouble(d: Double);
begin
  w.WriteFloat(d);
end;

procedure WriteSingleValue(s: Single);
begin
  w.WriteFloat(s);
end;

{ An extended value given by its ten bytes (mantissa, then sign and exponent). }
procedure WriteExtendedBits(Mantissa: QWord; SignExp: Word);
var
  e: Extended;
  p: PByte;
begin
  p := PByte(@e);
  Move(Mantissa, p[0], 8);
  Move(SignExp, p[8], 2);
  w.WriteFloat(e);
end;

var
  i: Integer;
  s: AnsiString;
  b: array of Byte;
  third, x: Extended;
begin
  Open('integers.bin');
  w.WriteInteger(-2147483648);
  w.WriteInteger(-32769);
  w.WriteInteger(-32768);
  w.WriteInteger(-129);
  w.WriteInteger(-128);
  w.WriteInteger(-1);
  w.WriteInteger(0);
  w.WriteInteger(127);
  w.WriteInteger(128);
  w.WriteInteger(200);
  w.WriteInteger(32767);
  w.WriteInteger(32768);
  w.WriteInteger(40000);
  w.WriteInteger(2147483647);
  Close;

  Open('int64.bin');
  w.WriteInteger(Int64(5));
  w.WriteInteger(Int64(-70000));
  w.WriteInteger(Int64(2147483648));
  w.WriteInteger(Int64(-2147483649));
  w.WriteInteger(Int64($FF0000FF));
  w.WriteInteger(Int64($7FFFFFFFFFFFFFFF));
  w.WriteInteger(Int64(-9223372036854775807 - 1));
  Close;

  Open('extended.bin');
  WriteDouble(0);
  WriteDouble(1);
  WriteDouble(-1.5);
  WriteDouble(0.1);
  WriteDouble(Pi);
  WriteDouble(-123456.789);
  WriteDouble(1e300);
  WriteDouble(-2.5e-300);
  WriteDouble(4.9406564584124654e-324);
  WriteDouble(Infinity);
  WriteDouble(NegInfinity);
  WriteSingleValue(297.5);
  WriteSingleValue(0.3);
  Close;

  { An extended value that no double holds: reads to the nearest double. }
  Open('extended_third.bin');
  third := 1;
  third := third / 3;
  w.WriteFloat(third);
  Close;

  { Extended values with all 64 mantissa bits in use, values beyond the
    double range, denormals, infinities and NaNs: read and written back
    they must keep all ten bytes. }
  Open('extended_full.bin');
  x := 1; x := x / 3; w.WriteFloat(x);
  x := 2; x := x / 3; w.WriteFloat(x);
  x := Pi; w.WriteFloat(x);
  x := 2; x := Sqrt(x); w.WriteFloat(x);
  x := 2; x := Ln(x); w.WriteFloat(x);
  x := 1; x := Exp(x); w.WriteFloat(x);
  x := -10; x := x / 7; w.WriteFloat(x);
  x := 30; x := -DegToRad(x); w.WriteFloat(x);
  x := 45; x := Sin(DegToRad(x)); w.WriteFloat(x);
  x := 1e4000; w.WriteFloat(x);
  x := -1e-4000; w.WriteFloat(x);
  x := 0.1; w.WriteFloat(x);
  x := 0; x := -x; w.WriteFloat(x);
  WriteExtendedBits(QWord($0000000000000001), $0000);
  WriteExtendedBits(QWord($7FFFFFFFFFFFFFFF), $8000);
  WriteExtendedBits(QWord($8000000000000000), $7FFF);
  WriteExtendedBits(QWord($8000000000000000), $FFFF);
  WriteExtendedBits(QWord($C000000000000000), $7FFF);
  WriteExtendedBits(QWord($A000000000000123), $FFFF);
  WriteExtendedBits(QWord($FFFFFFFFFFFFFFFF), $7FFE);
  Close;

  Open('booleans.bin');
  w.WriteBoolean(True);
  w.WriteBoolean(False);
  w.WriteBoolean(False);
  w.WriteBoolean(True);
  Close;

  Open('short_strings.bin');
  w.WriteString('');
  w.WriteString('a');
  w.WriteString('@@MVL-MVK@@');
  s := '';
  for i := 1 to 255 do
    s := s + Chr(Ord('A') + i mod 26);
  w.WriteString(s);
  Close;

  Open('long_strings.bin');
  s := '';
  for i := 1 to 256 do
    s := s + Chr(Ord('a') + i mod 26);
  w.WriteString(s);
  s := '';
  for i := 1 to 300 do
    s := s + Chr(Ord('0') + i mod 10);
  w.WriteString(s);
  Close;

  Open('wide_strings.bin');
  w.WriteWideString('');
  w.WriteWideString('Ab');
  w.WriteWideString(WideString(#$00E4#$20AC#$4E2D));
  Close;

  Open('binary.bin');
  w.Driver.WriteBinary(b, 0);
  SetLength(b, 3);
  b[0] := 1; b[1] := 2; b[2] := 255;
  w.Driver.WriteBinary(b[0], 3);
  SetLength(b, 5000);
  for i := 0 to 4999 do
    b[i] := (i * 7) and $FF;
  w.Driver.WriteBinary(b[0], 5000);
  Close;

  { Values of every kind, some inside nested lists, each followed by a marker
    Integer: the skip test skips the value and expects the marker. }
  Open('mixed.bin');
  w.WriteInteger(-5); w.WriteInteger(1001);
  w.WriteInteger(30000); w.WriteInteger(1002);
  w.WriteInteger(100000); w.WriteInteger(1003);
  w.WriteInteger(Int64($123456789A)); w.WriteInteger(1004);
  WriteDouble(2.75); w.WriteInteger(1005);
  w.WriteBoolean(True); w.WriteInteger(1006);
  w.WriteBoolean(False); w.WriteInteger(1007);
  w.WriteString('kurz'); w.WriteInteger(1008);
  s := StringOfChar('x', 400);
  w.WriteString(s); w.WriteInteger(1009);
  w.WriteWideString('wide'); w.WriteInteger(1010);
  w.Driver.WriteBinary(b[0], 20); w.WriteInteger(1011);
  w.WriteListBegin;
    w.WriteInteger(1);
    w.WriteListBegin;
      w.WriteString('innen');
      w.WriteListBegin;
      w.WriteListEnd;
    w.WriteListEnd;
    WriteDouble(3.5);
  w.WriteListEnd;
  w.WriteInteger(1012);
  Close;
end.
