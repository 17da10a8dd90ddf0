# Listorama example for the ZX81: inverse text, block and grey graphics, hidden numbers
# and keywords. tools/make-examples tokenises it into inverse.p (no outside tool).
# Notation in strings and REMs: %c is the inverse of character c (% followed by a space
# is an inverse space); \xy draws a block graphic from its left and right halves, each
# ' (top quarter), . (bottom quarter), : (both) or a space; \## is the grey cell, \,, its
# lower half, \~~ its upper half, and % before any of them gives the inverse graphic.
# Keywords are written in capitals as the ZX81 lists them; spaces outside strings and
# REMs are dropped.
10 REM %L%I%S%T%O%R%A%M%A ZX81 SAMPLER
20 PRINT "%I%N%V%E%R%S%E% %V%I%D%E%O AND NORMAL TEXT"
30 PRINT "BLOCKS \' \ '\''\. \: \.'\:'"
40 PRINT "AND    \::\.:\:.\..\':\ :\'.\ ."
50 PRINT "GREYS  \##\,,\~~%\##%\,,%\~~"
60 PRINT "%\##%\##%\## %F%R%A%M%E %\##%\##%\##"
70 LET POWER=1
80 FOR N=1 TO 10
90 LET POWER=POWER*2
100 NEXT N
110 PRINT "TWO TO THE TEN IS ";POWER
120 PRINT AT 10,0;"PI IS ";PI;" AND A THIRD ";1/3
130 IF POWER>1000 THEN PRINT "%B%I%G% %N%U%M%B%E%R"
140 FOR I=1 TO 32
150 PRINT "\:'";
160 NEXT I
170 PRINT AT 20,0;"PRESS A KEY"
180 IF INKEY$="" THEN GOTO 180
190 GOSUB 220
200 STOP
210 REM \##\##\## SUBROUTINE \##\##\##
220 PRINT AT 21,0;"%T%H%A%N%K% %Y%O%U"
230 RETURN
