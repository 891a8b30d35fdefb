# The public headers document their declarations with plain // comments.
# Doxygen reads them through this filter, which makes a comment line a
# documentation comment of what follows it, and a comment after a
# declaration on its line one of that declaration.
s|^\([[:space:]]*\)//\([^/]\)|\1///\2|
s|^\([[:space:]]*\)//$|\1///|
s|\([;,{]\)\([[:space:]]*\)//\([^/]\)|\1\2///<\3|
