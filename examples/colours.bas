# Listorama example for the ZX Spectrum: colour control codes inside PRINT strings,
# block graphics, user-defined graphics, hidden numbers and multi-statement lines.
# Tokenised with zmakebas; tools/make-examples turns it into colours.z80.
# Escapes: \{16}\{2} = INK 2, \{17} PAPER, \{18} FLASH, \{19} BRIGHT, \{20} INVERSE;
# \a-\u = user-defined graphics A-U; two-character drawings such as \:' = block graphics.
10 REM Listorama colour sampler
20 BORDER 1: PAPER 7: INK 0: CLS
30 PRINT "\{16}\{2}Red \{16}\{4}Green \{16}\{1}Blue \{16}\{3}Magenta\{16}\{0}"
40 PRINT "\{17}\{6}\{16}\{1} Yellow paper, blue ink \{17}\{7}\{16}\{0}"
50 PRINT "\{19}\{1}Bright\{19}\{0}, \{18}\{1}flashing\{18}\{0} and \{20}\{1}inverse\{20}\{0} text"
60 PRINT "Blocks: \  \ '\' \''\ .\ :\'.\':\. \.'\: \:'\..\.:\:.\::"
70 FOR u=0 TO 7: READ b: POKE USR "a"+u,b: NEXT u
80 DATA 60,126,219,255,195,102,60,0
90 PRINT "UDGs: \a\b\c\d\e\f\g\h\i\j\k\l\m\n\o\p\q\r\s\t\u"
100 LET total=0: FOR n=1 TO 10: LET total=total+n: NEXT n
110 PRINT "Sum of 1 to 10 = ";total
120 LET r=PI*2: PRINT "Two pi is ";r;", a half is ";0.5;", a big one ";1E9
130 PRINT AT 18,0;"\{16}\{2}R\{16}\{6}A\{16}\{4}I\{16}\{5}N\{16}\{1}B\{16}\{3}O\{16}\{2}W\{16}\{0}"
140 LET c=0
150 BORDER c: LET c=c+1: IF c>7 THEN LET c=0
160 PAUSE 10: IF INKEY$="" THEN GO TO 150
170 PRINT AT 20,0;"\{19}\{1}\{17}\{2}\{16}\{7} Thank you for watching \{17}\{7}\{16}\{0}\{19}\{0}"
180 STOP
