// Pages on QPainter live here.
