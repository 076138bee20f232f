# The plot of docs/winnability.md, from the committed bitsets alone: the verdicts of the six
# rows, and how many seeds each pass left undecided. Called by bench/winnability/plot.sh with
# DATA (what committed_rows.py --plot wrote), OUT and PASSES (the passes the table has had) set.
set terminal pngcairo size 1500,620 font "DejaVu Sans,11" noenhanced
set output OUT
set multiplot layout 1,2

set title "Verdicts of the 65 536 seeds of each row"
set style data histograms
set style histogram rowstacked
set style fill solid 0.8 border -1
set boxwidth 0.7
set ylabel "seeds"
set yrange [0:82000]
set ytics 0,10000,60000 nomirror
set format y "%.0f"
set xtics nomirror
set bmargin 5
set key top center horizontal samplen 2
plot DATA."/rows.dat" using 2:xtic(1) title "winnable" lc rgb "#2e7d32", \
     "" using 3 title "not winnable" lc rgb "#c62828", \
     "" using ($0):($2 / 2):(sprintf("%d", $2)) with labels textcolor rgb "white" notitle, \
     "" using ($0):($2 + $3 / 2):(sprintf("%d", $3)) with labels textcolor rgb "white" notitle, \
     "" using ($0):(65536 + 4500):(sprintf("%d\nundecided", $4)) with labels notitle

set title "Seeds left undecided after each pass"
set style data linespoints
set xlabel "pass"
set xrange [0.5:PASSES + 0.5]
set xtics 1,1,PASSES
set ylabel "seeds left undecided (log scale)"
set logscale y
set yrange [0.8:6000]
set ytics (1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000)
set grid ytics
set key top right vertical samplen 3 box opaque
plot DATA."/rule1.left" using 1:2 title "Tollvane" lw 2 pt 7 ps 0.6 lc rgb "#1565c0", \
     DATA."/rule2.left" using 1:2 title "Lane & Row" lw 2 pt 7 ps 0.6 lc rgb "#6a1b9a", \
     DATA."/rule0.left" using 1:2 title "Harbour" lw 2 pt 7 ps 0.6 lc rgb "#ef6c00", \
     DATA."/rule1-movable.left" using 1:2 title "Tollvane, take-back" lw 2 dt 2 pt 6 ps 0.8 lc rgb "#1565c0", \
     DATA."/rule2-movable.left" using 1:2 title "Lane & Row, take-back" lw 2 dt 2 pt 6 ps 0.8 lc rgb "#6a1b9a", \
     DATA."/rule0-movable.left" using 1:2 title "Harbour, take-back" lw 2 dt 2 pt 6 ps 0.8 lc rgb "#ef6c00"
unset multiplot
